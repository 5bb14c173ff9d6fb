/*
 * Puts the coin, energy and ticket counters on one base that writes the number, rolls it and
 * passes taps on. The text itself is the base's only record of the count, so reading the counter
 * parses what is on screen, even in the middle of a roll. Energy and tickets add a stored count,
 * which is the value last set or rolled towards, and send icons flying to the thing being paid
 * for. Those flights change the shown number but not the stored one, so the owner has to set the
 * new count afterwards.
 */
#include "core/effects/effect_controller.h"
#include "core/effects/resource_fly.h"
#include "core/extensions/animation_extensions.h"
#include "engine/render/camera.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/story/story_services.h"
#include "game/features/story/story_special.h"
#include "game/screens/components/button_feedback.h"
#include "game/screens/components/status_bar/counter_bounce.h"
#include "game/screens/components/status_bar/status_bar_counters.h"
#include "runtime/saturating.h"
#include "runtime/strings.h"

namespace Pelagrin::Game::Screens::Components {

using namespace Core::Effects;

/// A count with an icon, which is also a button.
class ResourceCounterView : public Component, public virtual IStatusBarCounter {
public:
    // Text that holds no number counts as 0.
    int GetCounter() const override { return ShownCount().value_or(0); }
    Handle<Node> Icon() const override { return _icon; }

    void UpdateCounter(int value) override { ShowCount(value); }

    void ImpactEffect() override {
        _effectController->PlayEffect(_hitEffect, _icon);
        _feedback.Vibrate();
        Bounce(GetNode());
    }

protected:
    static constexpr float RollSeconds = 0.2f;

    explicit ResourceCounterView(EffectName hitEffect) : _hitEffect(hitEffect) {}

    void WhenEnabled() override { ListenToTaps(true); }
    void WhenDisabled() override { ListenToTaps(false); }

    void ListenToTaps(bool listen) {
        // Dropping the old handler first makes repeated calls harmless: however often listening is
        // switched on, one tap raises OnClick once.
        _button->OnClick.Unsubscribe(this);
        if (!listen)
            return;
        _button->OnClick.Subscribe(this, [this] {
            _feedback.Tap();
            OnClick.Invoke();
        });
    }

    /// A roll may have left thousands separators in the text.
    std::optional<int> ShownCount() const {
        // A coin roll can leave 1,250 in the text, which has to be read back as 1250.
        std::string digits = _uiText->GetText();
        std::erase(digits, ',');
        return ParseInt(digits);
    }

    void ShowCount(int value) {
        // A roll still running would write over the number set here.
        _roll.Kill();
        _uiText->SetText(std::to_string(value));
    }

    void Roll(int from, int to, float seconds, bool addThousandsSeparator) {
        _roll.Kill();
        _roll = Core::Extensions::DoCounterMahjong(_uiText, from, to, seconds, addThousandsSeparator);
    }

    Handle<Button> _button;
    Handle<Node> _icon;

private:
    Handle<Text> _uiText;
    Inject<IEffectController> _effectController;
    ButtonFeedback _feedback;
    EffectName _hitEffect;
    Tween _roll;

    FIELDS(_button, _icon, _uiText);
};

class CoinView final : public ResourceCounterView, public ICoinStatusBarView {
public:
    CoinView() : ResourceCounterView(EffectName::UICoinHit) {}

    void AnimateCounterToValue(int finalValue, bool) override {
        // Starts from the number on screen, so a roll cut short goes on from where it stood. If
        // the text holds no number, nothing happens.
        if (const std::optional<int> shown = ShownCount())
            Roll(*shown, finalValue, RollSeconds, true);
    }

    // Does not bring the plus back; MarkNotificationAvailable does that.
    void RemoveNotificationImage() override { _notificationImage->SetActive(false); }

    // Plus and notification share the button in turns: exactly one of them is on after this call.
    void MarkNotificationAvailable(bool haveAvailableReward) override {
        _plusImage->SetActive(!haveAvailableReward);
        _notificationImage->SetActive(haveAvailableReward);
    }

    void UpdateButtonInteractable(bool active) override {
        // Switching the button off takes the plus away, but switching it on doesn't restore it,
        // since a notification may be in its place.
        if (!active)
            _plusImage->SetActive(false);
        _button->Interactable = active;
    }

private:
    void WhenStarted() override {
        if (_updateValueOnStart)
            UpdateCounter(_coinProgress->GetCoins());
    }

    Handle<Node> _plusImage;
    Handle<Node> _notificationImage;
    bool _updateValueOnStart = false;
    Inject<Features::ProgressSystem::ICoinProgress> _coinProgress;

    FIELDS_AFTER(ResourceCounterView, _plusImage, _notificationImage, _updateValueOnStart);
};

/// The counter of something that pays for repairs, and flies to them.
class RepairCurrencyView : public ResourceCounterView {
public:
    void UpdateCounter(int value) override {
        _count = value;
        ShowCount(value);
    }

protected:
    // Caps the icons in the air; a price of 100 still sends only 70.
    static constexpr int MostFlights = 70;

    using ResourceCounterView::ResourceCounterView;

    // Starts from the stored count, not the text: with 5 stored and a target of 8 it rolls from 5
    // to 8 and stores 8 at once, before the roll has ended.
    void RollTo(int target) { Roll(std::exchange(_count, target), target, RollSeconds, false); }

    void FlyOne(ResourceVisualType resource, const Node& quest, const Callback<>& callback,
                const CancellationToken& token) {
        _resourceFlyController->Fly(resource, Vec3(ScreenPointOf(*_icon), 0), Vec3(ScreenPointOf(quest), 0), callback,
                                    token);
    }

    // The two largest configured delays added up, so a wait of this length after the last icon
    // covers the slowest flight.
    float LongestFlight() const {
        return _animationConfig->DelayTime.MaxValue + _animationConfig->DelayStartTime.MaxValue;
    }

    /// Over which the icons leave, one after another.
    float _flightDuration = 0.9f;
    int _count = 0;

private:
    Ref<ResourceFlyVisualConfig> _animationConfig;
    Inject<IResourceFlyController> _resourceFlyController;

    FIELDS_AFTER(ResourceCounterView, _animationConfig, _flightDuration);
};

class EnergyView final : public RepairCurrencyView, public IEnergyStatusBarView {
public:
    EnergyView() : RepairCurrencyView(EffectName::UIEnergyHit) {}

    void SetActive(bool active) override { GetNode().SetActive(active); }
    void AnimateCounterToValue(int finalValue, bool) override { RollTo(finalValue); }

    Task<> PlayStarAnimation(Handle<Node> quest, int price, Callback<> callback, CancellationToken token) override {
        // A price of 0 gives no flights, so the loop is skipped and the division below never meets
        // a zero.
        const int flights = std::min(price, MostFlights);
        for (int spent = 1; spent <= flights; ++spent) {
            ShowCount(_count - spent);
            // If the target disappears, the remaining steps run without icons or pauses, and the
            // number drops to its final value at once.
            if (!quest)
                continue;
            FlyOne(ResourceVisualType::Energy, *quest, callback, token);
            // The pauses share out the flight duration: at 0.9 seconds, three icons leave 0.3
            // seconds apart.
            co_await Delay(_flightDuration / flights, token);
        }
        co_await Delay(LongestFlight(), token);
    }
};

/// Its button works only while tickets are on offer.
class TicketsView final : public RepairCurrencyView, public ITicketsStatusBarView {
public:
    TicketsView() : RepairCurrencyView(EffectName::UITicketHit) {}

    void SetActive(bool active) override { GetNode().SetActive(active); }

    void AnimateCounterToValue(int finalValue, bool needImplement) override {
        // With needImplement the value is a gain rather than a total: 3 on top of a shown 4 rolls
        // to 7. The sum saturates instead of overflowing.
        RollTo(needImplement ? Saturating::Add(finalValue, GetCounter()) : finalValue);
    }

    Task<> PlayTicketAnimation(Handle<Node> quest, int price, Callback<> callback, CancellationToken token) override {
        // Divides by the full price, not by the capped number of flights, and the floor of 1
        // covers a price of 0. The number falls by the whole price within this one pause.
        const float delay = _flightDuration / std::max(price, 1);
        Roll(_count, _count - price, delay, false);
        for (int flight = 0; quest && flight < std::min(price, MostFlights); ++flight) {
            FlyOne(ResourceVisualType::StorySpecialTicket, *quest, callback, token);
            co_await Delay(delay, token);
        }
        co_await Delay(LongestFlight());
    }

private:
    // Replaces the base's version without calling it, because here taps follow the offer and not
    // merely the enabled state.
    void WhenEnabled() override {
        _offerSubscriptions.Add(_roadmapService->OnTimerUpdated.Subscribe(this, [this](bool isOver, TimeSpan) {
            if (isOver)
                ApplyOffer(false);
        }));
        _offerSubscriptions.Add(
            _configService->OnTicketsOfferAvailableChange.Subscribe(this, &TicketsView::ApplyOffer));
        // Changes made while the view was disabled went unheard, so the present state is read once
        // here.
        ApplyOffer(_configService->IsOfferAvailable());
    }

    void WhenDisabled() override {
        // Cleared before the offer is switched off, so that no late event can turn the button on
        // again.
        _offerSubscriptions.Clear();
        ApplyOffer(false);
    }

    void ApplyOffer(bool isAvailable) {
        _plusIconHolder->SetActive(isAvailable);
        _button->Interactable = isAvailable;
        ListenToTaps(isAvailable);
    }

    Handle<Node> _plusIconHolder;
    Inject<Features::Story::IStorySpecialConfigService> _configService;
    Inject<Features::Story::IStoryRoadmapSpecialService> _roadmapService;
    DisposableGroup _offerSubscriptions;

    FIELDS_AFTER(RepairCurrencyView, _plusIconHolder);
};

REGISTER_TYPE(CoinView);
REGISTER_TYPE(EnergyView);
REGISTER_TYPE(TicketsView);

}
