#pragma once

#include "puzzle/configs/tutorial_configs.h"
#include "puzzle/ui/ui_view.h"

namespace Mahjong::UI {
class IBoosterButton;
class IUIManager;
}

namespace Mahjong::Tutorial {

/// Shows a new booster in the middle of the screen, and then flies it into its button.
class IOpenBoosterPanelView : public virtual IUIView {
public:
    virtual Task<> PlayOpenAnimation(Sprite picture, CancellationToken ct) = 0;
    /// Ends at once when the screen has no button for the booster.
    virtual Task<> ShowUnlockEffect(BoosterType booster, CancellationToken ct) = 0;
};

class OpenBoosterPanelView final : public UI::UIView, public IOpenBoosterPanelView {
public:
    Task<> PlayOpenAnimation(Sprite picture, CancellationToken ct) override;
    Task<> ShowUnlockEffect(BoosterType booster, CancellationToken ct) override;

private:
    Task<> ExecuteTransition(Handle<Node> icon, Handle<UI::IBoosterButton> button, CancellationToken ct);
    /// The icon keeps above the panel until that has gone.
    void FadeOutUnder(Node& icon);

    Inject<UI::IUIManager> _uiManager;
    float _targetFade = 0;
    float _fadeTime = 0;
    Curve _fadeCurve;
    Handle<Image> _icon;
    Handle<Image> _background;
    Ref<Configs::TutorialBoosterAnimationConfig> _animationConfig;
    Handle<Animation> _animation;

    FIELDS(_targetFade, _fadeTime, _fadeCurve, _icon, _background, _animationConfig, _animation);
};

}
