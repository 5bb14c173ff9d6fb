#pragma once

#include "engine/render/sprite.h"
#include "puzzle/hooks/announcement_hooks.h"
#include "puzzle/ui/ui_view.h"

namespace Pelagrin::Core::ViewSystem {
class PopupAnimatorWithIdle;
}
namespace Mahjong::Configs {
class IMahjongConfigProvider;
}
namespace Mahjong::UI {
class IUIManager;
}

namespace Mahjong::Tutorial {

class IInfoPanelView : public virtual IUIView {
public:
    /// Its texts are ready to show.
    struct Content {
        std::string Title;
        std::string BoosterName;
        std::string Description;
        std::string ButtonTitle;
        Sprite Main;
        Sprite Glow;
    };

    /// Ends when the player presses the button or, once the panel has appeared, beside it.
    virtual Task<> Setup(Content content) = 0;
};

class InfoPanelView final : public UI::TappableView, public IInfoPanelView {
public:
    Task<> Setup(Content content) override;

private:
    void WhenCreated() override { Appear(); }
    Task<> Appear();

    Handle<Image> _mainImage;
    Handle<Image> _glowImage;
    Handle<Text> _title;
    Handle<Text> _boosterNameText;
    Handle<Text> _description;
    Handle<Text> _buttonTitle;
    Handle<Button> _actionButton;
    Handle<Button> _backgroundButton;
    Handle<Core::ViewSystem::PopupAnimatorWithIdle> _popupAnimator;

    FIELDS(_mainImage, _glowImage, _title, _boosterNameText, _description, _buttonTitle, _actionButton,
           _backgroundButton, _popupAnimator);
};

/// Explains a booster: after the win before its level, and in its tutorial.
class BoosterInfoTutorialController final : public Hooks::IBoosterAnnouncer {
public:
    Task<> ShowTutorial(int levelNumber) override;

private:
    Inject<Configs::IMahjongConfigProvider> _configProvider;
    Inject<UI::IUIManager> _uiManager;
    Inject<UI::ILocalization> _localization;
};

}
