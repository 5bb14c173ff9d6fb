#pragma once

#include "engine/tween/curve.h"
#include "puzzle/ui/ui_view.h"

namespace Mahjong::Tutorial {

/// The dimming. It takes no taps: the tiles under it stay in play.
class IBackgroundView : public virtual IUIView {};

class BackgroundView final : public UI::UIView, public IBackgroundView {};

class ITutorialHandView : public virtual IUIView {
public:
    /// `rotation` is in degrees, counter-clockwise.
    virtual void Setup(Vec2 screenPosition, float rotation) = 0;
    virtual void MoveTo(Vec2 screenPosition) = 0;
};

class TutorialHandView final : public UI::UIView, public ITutorialHandView {
public:
    void Setup(Vec2 screenPosition, float rotation) override;
    void MoveTo(Vec2 screenPosition) override;

private:
    Handle<Node> _rect;
    /// The picture, which bobs to the height of `_target` and back.
    Handle<Node> _view;
    Handle<Node> _target;
    float _animationTime = 0;
    Curve _curve;

    FIELDS(_rect, _view, _target, _animationTime, _curve);
};

class ITutorialTextInfo : public virtual IUIView {
public:
    /// `height` is a fraction of the screen, from the bottom.
    virtual void Setup(float height, const std::string& key) = 0;
    virtual void MoveTo(float height) = 0;
};

class TutorialTextInfoView final : public UI::UIView, public ITutorialTextInfo {
public:
    void Setup(float height, const std::string& key) override;
    void MoveTo(float height) override;
    void SetInfo(const std::string& key);

private:
    Inject<UI::ILocalization> _localization;
    Handle<Node> _rectTransform;
    Handle<Text> _textInfoUI;

    FIELDS(_rectTransform, _textInfoUI);
};

}
