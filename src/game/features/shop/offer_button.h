#pragma once

#include "core/utilities/observable_timer.h"
#include "core/views/view_base.h"
#include "core/views/view_controller.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "game/screens/components/button_feedback.h"
#include "game/screens/core/screen_buttons_order.h"
#include "runtime/date_time.h"

namespace Pelagrin::Core::Services {
class ILocalization;
}

namespace Pelagrin::Game::Features::Shop {

/// An offer's button in the main screen's column of offers: its picture, and a word or a countdown under it.
class IOfferButtonView : public virtual Core::ViewSystem::IView<>,
                         public virtual Screens::Core::ISortableScreenElement {
public:
    Event<> OnClicked;
    /// Raised once when the countdown reaches zero.
    Event<> OnTimerExpired;

    /// Counts down from `left`; never below zero.
    virtual void SetTimer(TimeSpan left) = 0;
    /// A word in place of the countdown.
    virtual void SetLabel(const std::string& key) = 0;
    virtual void StopTimer() = 0;
};

/// Shared by the offers' buttons; each names its place in the column.
class OfferButtonViewBase : public Core::ViewSystem::ViewBase {
protected:
    Task<> PlayShow(CancellationToken token) override;
    void Wire(IOfferButtonView& self);
    void ShowTimer(TimeSpan left);
    void ShowLabel(const std::string& key);
    void HideTimer();

    Handle<Button> _button;
    Handle<Text> _label;
    Handle<Node> _labelPlate;
    Handle<Utilities::ObservableTimer> _timer;
    Handle<Node> _icon;
    Inject<Core::Services::ILocalization> _localization;
    Screens::Components::ButtonFeedback _feedback;

    FIELDS(_button, _label, _labelPlate, _timer, _icon);
};

template <class TInterface, Screens::Core::ScreenButtonType Type>
class OfferButtonView : public Core::ViewSystem::View<TInterface, OfferButtonViewBase> {
public:
    Screens::Core::ScreenButtonType ScreenButtonType() const override { return Type; }
    Handle<Node> SceneObject() override { return NodeOf(this); }
    void SetTimer(TimeSpan left) override { this->ShowTimer(left); }
    void SetLabel(const std::string& key) override { this->ShowLabel(key); }
    void StopTimer() override { this->HideTimer(); }

protected:
    void WhenCreated() override { this->Wire(*this); }
};

}
