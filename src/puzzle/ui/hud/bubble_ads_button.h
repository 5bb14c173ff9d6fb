#pragma once

#include "engine/tween/tween.h"
#include "puzzle/ui/ui_view.h"
#include "runtime/date_time.h"

namespace Mahjong::UI {

ENUM(BubbleAdsState, AdLoading = 0, AdReady = 1, FreeTrial = 2);

/// The bubble that floats up beside the slot row and offers a shuffle.
class IBubbleAdsButtonView : public virtual IUIView {
public:
    Event<> OnBubbleAdsInvoke;

    /// Places it above the slot row, and has it burst at `expireData`, a local time.
    virtual void Setup(Vec2 slotsUpLeftBoundPositionOnScreen, DateTime expireData) = 0;
    virtual void ChangeButtonState(BubbleAdsState currentAdsState) = 0;
};

class BubbleAdsButtonView final : public TappableView, public IBubbleAdsButtonView {
public:
    void Setup(Vec2 slotsUpLeftBoundPositionOnScreen, DateTime expireData) override;
    void ChangeButtonState(BubbleAdsState currentAdsState) override;
    void Dispose() override;

private:
    void WhenCreated() override;
    void Click();

    Handle<Button> _button;
    Handle<Animation> _animation;
    std::string _appearanceClip = "appear";
    std::string _idleClip = "idle";
    std::string _disappearanceClip = "disappear";
    float _buttonOffset = 150;
    Handle<Node> _adIcon;
    Handle<Node> _adLoadingIcon;
    Handle<Node> _bubbleImage;
    Handle<Node> _resourceImage;
    Sequence _sequence;

    FIELDS(_button, _animation, _appearanceClip, _idleClip, _disappearanceClip, _buttonOffset, _adIcon, _adLoadingIcon,
           _bubbleImage, _resourceImage);
};

}
