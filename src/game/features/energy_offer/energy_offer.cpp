/*
 * Sells energy deals from a button on the story screen and a popup, and clears the purchase record
 * once a day. The rule decides when the button is shown and keeps the daily countdown, which the
 * service ticks and reports by event. The hook opens the popup when an unlocked repair costs more
 * than the player has, with a cooldown between openings. Purchases go through the reward rule,
 * which adds the energy first and leaves the flight of icons as a separate step.
 */
#include "game/features/energy_offer/energy_offer.h"

#include "core/data/quest_data.h"
#include "core/data/remote/offers_config.h"
#include "core/effects/resource_fly.h"
#include "core/extensions/container_extensions.h"
#include "core/fsm/states.h"
#include "core/logging/log.h"
#include "core/network/network_time.h"
#include "core/services/norva_config_service.h"
#include "core/sound/sound_service.h"
#include "core/views/view_model.h"
#include "core/views/view_service.h"
#include "engine/render/camera.h"
#include "game/features/energy_offer/energy_offer_reward_rule.h"
#include "game/features/mahjong/resource_target.h"
#include "game/features/progress_system/story_progress.h"
#include "game/features/shop/shop_service.h"
#include "game/installers/installer_registry.h"
#include "game/screens/components/status_bar/status_bar_widget.h"
#include "kits/building/quest_progress.h"
#include "runtime/loop.h"
#include "runtime/streams.h"

namespace Pelagrin::Game::Features::EnergyOffers {

using Core::Network::NetworkTime;

namespace {

// The end of a countdown can be noticed up to this much late: a tick 0.1 seconds before it is
// followed by one 0.1 after, with -0.1 remaining.
constexpr float TimerPeriod = 0.2f;
// Fly gets no duration, so this has to match the time the icons take, or the hit sound and the
// landing drift apart.
constexpr float FlightSeconds = 0.7f;

class EnergyOfferConfigService final : public IEnergyOfferConfigService {
public:
    const std::string& GetRepairId() const override { return _energyOfferConfigContainer.RepairId; }
    const std::string& GetStageId() const override { return _energyOfferConfigContainer.StageId; }
    bool IsFeatureEnable() const override { return _energyOfferConfigContainer.IsFeatureEnabled; }
    int GetPopupCooldown() const override { return _energyOfferConfigContainer.PopupCooldown; }
    int GetButtonCooldown() const override { return _energyOfferConfigContainer.ButtonCooldown; }

private:
    // Declared before the container because the container's initialiser calls it, and members are
    // initialised in this order.
    Inject<Core::Services::INorvaConfigService> _configService;
    const Core::Data::EnergyOfferConfigContainer _energyOfferConfigContainer = _configService->GetEnergyConfig();
};

// Runs both countdowns on one helper. Listeners hear of every tick, not just the last, and must
// look at the flag to tell the end.
class EnergyOfferService final : public IEnergyOfferService {
public:
    bool IsPopupInCooldown() const override { return _isPopupInCooldown; }

    Subscription RunUpdateTimer(DateTime endDate) override {
        return RunUntil(endDate, [this](bool isOver, TimeSpan remaining) { OnTimerUpdated.Invoke(isOver, remaining); });
    }

    Subscription RunPopupCooldown(DateTime endDate) override {
        // Raised before the run starts, because the first tick comes inside the call: a cooldown
        // of zero clears it again before this method returns.
        _isPopupInCooldown = true;
        return RunUntil(endDate, [this](bool ended, TimeSpan) {
            // Listeners are told first, so during the final call IsPopupInCooldown still answers
            // true.
            OnPopupCooldownEnded.Invoke(ended);
            if (ended)
                _isPopupInCooldown = false;
        });
    }

private:
    /// Ticks until the end, which it reports once; the first tick comes inside the call.
    template <class F>
    Subscription RunUntil(DateTime endDate, F report) {
        struct Run {
            Subscription Ticks;
            bool IsOver = false;
        };
        // Shared, because the tick outlives this call and both need the same subscription and end
        // flag.
        const auto run = std::make_shared<Run>();
        const auto tick = [run, endDate, report] {
            if (run->IsOver)
                return;
            // Measured against the network clock on every tick instead of counting ticks, so a
            // pause in ticking does not lengthen the countdown.
            const TimeSpan left = TimeBetween(NetworkTime::GetUtcTime(), endDate);
            // Set before reporting, so the end stays reported once even if the report leads back
            // into this code.
            run->IsOver = left <= TimeSpan::Zero();
            report(run->IsOver, left);
            if (run->IsOver)
                run->Ticks.Dispose();
        };
        run->Ticks = Interval(TimerPeriod, {this, tick}, FirstTick::AtOnce, TimeKind::Real);
        // If the first tick already ended the run, it disposed a subscription not yet assigned.
        // The real one exists only now and is stopped here.
        if (run->IsOver)
            run->Ticks.Dispose();
        return run->Ticks;
    }

    bool _isPopupInCooldown = false;
};

// Showing and hiding can be asked for at any time: if there is nothing to do, the caller gets an
// empty task to await.
class EnergyOfferProvider final : public IEnergyOfferProvider {
public:
    bool IsButtonActive() const override { return _viewService->IsCreatedOrShown<IEnergyOfferButtonView>(); }

    Task<> HideEnergyOfferButton() override {
        return IsButtonActive() ? _viewService->HideView<IEnergyOfferButtonView>() : Task<>();
    }

    Task<> ShowEnergyOfferButton() override {
        return IsButtonActive() ? Task<>() : _viewService->Show<IEnergyOfferButtonView>();
    }

    Task<> HideEnergyOfferPopup() override {
        return _viewService->IsCreatedOrShown<IEnergyOfferPopupView>() ? _viewService->HideView<IEnergyOfferPopupView>()
                                                                       : Task<>();
    }

    Task<> ShowEnergyOfferPopup() override {
        if (_viewService->IsCreatedOrShown<IEnergyOfferPopupView>())
            return {};
        // Built anew at each opening, so the bought counts come from the progress as it stands.
        auto model = Make<Offers::OfferBaseViewModel>(
            Offers::MakeOfferList(_shopService->EnergyOfferData(), [this](const std::string& dealId) {
                return _energyOfferProgress->GetDealBoughtCount(dealId);
            }));
        return _viewService->Show<IEnergyOfferPopupView>(model);
    }

private:
    Inject<IViewService> _viewService;
    Inject<Shop::IShopService> _shopService;
    Inject<ProgressSystem::IEnergyOfferProgress> _energyOfferProgress;
};

class EnergyOfferRuleImpl final : public EnergyOfferRule, public IInitializable, public IDisposable {
public:
    void Initialize() override {
        _stateMachine->OnChangeState.Subscribe(this, &EnergyOfferRuleImpl::OnChangeState);
        // Must come before StartTimer. A countdown already over reports its end inside that call,
        // and only once, so a later subscriber would miss the reset.
        _energyOfferService->OnTimerUpdated.Subscribe(this, &EnergyOfferRuleImpl::OnTimerUpdated);
        StartTimer();
    }

    void Dispose() override {
        _csTimer.Dispose();
        EndSubscriptions();
    }

    Task<> StartFlow() override {
        if (!_energyOfferConfigService->IsFeatureEnable())
            co_return;
        const std::vector<Ref<Core::Data::Stage>> stages = _storyDefaultRoadmapProgress->GetRoadmap()->Stages();
        const Ref<Core::Data::Stage> active = _storyDefaultRoadmapProgress->GetActiveStage();
        const bool isLast = !stages.empty() && active && stages.back()->Id == active->Id;
        if (_storyRoadmapProgressProvider->StoryType() != Core::Data::StoryType::Default || isLast) {
            co_await _energyOfferProvider->HideEnergyOfferButton();
            co_return;
        }
        const std::string& stageId = _energyOfferConfigService->GetStageId();
        const std::string& repairId = _energyOfferConfigService->GetRepairId();
        const auto indexOf = [&](const std::string& id) {
            const auto found =
                std::ranges::find_if(stages, [&](const Ref<Core::Data::Stage>& stage) { return stage->Id == id; });
            return found == stages.end() ? -1 : static_cast<int>(found - stages.begin());
        };
        const int offerIndex = indexOf(stageId);
        // Stops here because -1 would make an active stage at position 0 look as if it were past
        // the offer.
        if (offerIndex < 0) {
            Log::Game::Warn("energy_offer_config: the stage \"{0}\" is not on the roadmap", stageId);
            co_return;
        }
        const int activeIndex = active ? indexOf(active->Id) : -1;
        const Ref<Vantrel::Building::Progress> progress = _storyQuestProgress->GetInfoProgress(stageId);
        const std::vector<Vantrel::Building::Progress::Repair> repairs =
            progress ? progress->repairs : std::vector<Vantrel::Building::Progress::Repair>{};
        // Three ways lead to the button: the offer's repair is at the front of its stage, it is
        // complete, or the stage lists no repairs and lies behind the active one. With the offer
        // at position 1 and no repairs listed, an active stage at 2 passes and one at 1 does not.
        const bool isFirst = !repairs.empty() && repairs.front().id == repairId;
        const bool isComplete = std::ranges::any_of(repairs, [&](const Vantrel::Building::Progress::Repair& repair) {
            return repair.id == repairId && repair.status == Vantrel::Building::RepairStatus::Complete;
        });
        const bool isBehind = repairs.empty() && activeIndex > offerIndex;
        if (isFirst || isComplete || isBehind)
            co_await _energyOfferProvider->ShowEnergyOfferButton();
    }

private:
    /// Runs to the first midnight after the day of the last reset.
    void StartTimer() {
        _csTimer.Dispose();
        // If the first countdown is already over, this run is 1 and the reset nested inside it
        // becomes 2. Back here 1 no longer equals 2, so the finished timer does not replace the
        // live one.
        const int run = ++_timerRuns;
        // A last reset on Monday at 14:30 gives Monday 00:00 and, with the day added, Tuesday
        // 00:00.
        const DateTime endDate = _energyOfferProgress->GetLastUpdatedDateTime().Date().AddDays(1);
        const Subscription timer = _energyOfferService->RunUpdateTimer(endDate);
        // A countdown that ends at once resets the offer, which starts the next countdown inside this call.
        if (run == _timerRuns)
            _csTimer = timer;
    }

    void OnTimerUpdated(bool isOver, TimeSpan) {
        if (isOver)
            DailyReset();
    }

    // Clears the purchases, starts the next countdown and, in the story, takes popup and button
    // away until the button's cooldown has passed.
    Task<> DailyReset() {
        _energyOfferProgress->ClearData();
        // Has to precede StartTimer, which derives its end from this day. With the old day it
        // would find the same elapsed end and reset again.
        _energyOfferProgress->SetUpdatedDay(NetworkTime::GetLocalTime().Date());
        StartTimer();
        // Outside the story only the data and the countdown are renewed.
        if (!_stateMachine->IsCurrentStateStory())
            co_return;
        _energyOfferProvider->HideEnergyOfferPopup();
        _energyOfferProvider->HideEnergyOfferButton();
        co_await Delay(static_cast<float>(_energyOfferConfigService->GetButtonCooldown()));
        // Decides about the button from the start, since the conditions may have changed during
        // the delay.
        StartFlow();
    }

    Task<> OnChangeState() {
        if (!_stateMachine->IsCurrentStateStory())
            co_await _energyOfferProvider->HideEnergyOfferButton();
    }

    Subscription _csTimer;
    int _timerRuns = 0;
    Inject<Core::FSM::IStateMachine> _stateMachine;
    Inject<IEnergyOfferService> _energyOfferService;
    Inject<IEnergyOfferProvider> _energyOfferProvider;
    Inject<ProgressSystem::IEnergyOfferProgress> _energyOfferProgress;
    Inject<Vantrel::Building::IStoryDefaultQuestProgress> _storyQuestProgress;
    Inject<IEnergyOfferConfigService> _energyOfferConfigService;
    Inject<ProgressSystem::IStoryDefaultRoadmapProgress> _storyDefaultRoadmapProgress;
    Inject<ProgressSystem::IStoryRoadmapProgressProvider> _storyRoadmapProgressProvider;
};

}

void EnergyOfferRewardRule::Initialize() {
    _shopService->OnEnergyOfferBought.Subscribe(this, &EnergyOfferRewardRule::OnEnergyOfferBought);
}

void EnergyOfferRewardRule::Dispose() {
    EndSubscriptions();
}

void EnergyOfferRewardRule::OnEnergyOfferBought(const Core::Data::OffersBaseData& deal) {
    // Kept for EnergyFly, which takes no argument and animates the latest purchase.
    _offerData = deal;
    // Recorded before the value is checked, so a deal that grants nothing still counts as bought.
    _energyOfferProgress->MarkDealAsBought(deal.DealId);
    if (deal.Value <= 0) {
        Log::Shop::Error("The energy deal {0} grants {1} energy; nothing is added", deal.DealId, deal.Value);
        return;
    }
    _energyProgress->AddEnergies(deal.Value);
}

Task<> EnergyOfferRewardRule::EnergyFly() {
    // A copy, because another purchase during the waits would overwrite the field.
    const Core::Data::OffersBaseData deal = _offerData;
    co_await Delay(0.5f);
    const Handle<Screens::Components::IStatusBarWidgetView> bar =
        _viewModel->GetView<Screens::Components::IStatusBarWidgetView>();
    const Handle<IEnergyOfferButtonView> button = _viewModel->GetView<IEnergyOfferButtonView>();
    // Giving up here costs only the animation; the energy was added at the purchase.
    if (!bar || !button || !bar->EnergyView())
        co_return;
    const auto counter = bar->EnergyView();
    const Vec3 target(ScreenPointOf(*counter->Icon()), 0);
    const Vec3 from(ScreenPointOf(*button->SceneObject()), 0);
    counter->AnimateCounterToValue(_energyProgress->GetEnergy(), true);
    // The counter takes the whole value; the flight only shows it, with no more icons than a screen holds.
    constexpr int MostIconsFlown = 30;
    // A deal of 12 sends 12 icons and one of 100 sends 30.
    for (int i = 0; i < std::min(deal.Value, MostIconsFlown); ++i)
        _resourceFlyController->Fly(Core::ResourceSystem::ResourceVisualType::Energy, from, target);
    // As the first icons land.
    co_await Delay(FlightSeconds);
    _soundService->PlaySound(Core::SoundSystem::UISoundType::EnergyHit);
    // Asked again, as the bar may have gone while the icons flew.
    if (bar && bar->EnergyView())
        bar->EnergyView()->ImpactEffect();
}

// Flattens the quest into a price per repair id. An id that occurs twice keeps the later price.
EnergyOfferHook::EnergyOfferHook(const Core::Data::QuestData& quest) {
    for (const Core::Data::QuestData::BlockData& block : quest.BlockSequence)
        for (const Core::Data::QuestData::RepairChainData& chain : block.Chains)
            for (const Core::Data::QuestData::RepairData& repair : chain.Repairs)
                _prices[repair.Id] = repair.Price;
}

void EnergyOfferHook::OnRepairUnlocked(const std::string& repairId) {
    // Without all its services the hook stays silent, and the repair that the offer itself is tied
    // to never opens the popup.
    if (!_energyOfferProvider || !_energyOfferProgress || !_energyProgress || !_energyOfferService ||
        !_energyOfferConfigService || repairId == _energyOfferConfigService->GetRepairId())
        return;
    const auto price = _prices.find(repairId);
    if (price == _prices.end()) {
        Log::Game::Warn("The energy offer heard of the repair \"{0}\", which its quest does not hold", repairId);
        return;
    }
    if (!_energyOfferProvider->IsButtonActive())
        return;
    // Until the first opening is recorded, neither energy nor cooldown matters. After that, a
    // price of 50 opens the popup at 49 energy but not at 50, and never during the cooldown.
    if (!_energyOfferProgress->IsNotFirstOpened() ||
        (_energyProgress->GetEnergy() < price->second && !_energyOfferService->IsPopupInCooldown()))
        ShowPopup();
}

Task<> EnergyOfferHook::ShowPopup() {
    // The old run is dropped first, or its end would clear the cooldown flag while the new run is
    // still going.
    _csTimer.Dispose();
    // The cooldown counts from the opening of the popup, not from its closing.
    _csTimer = _energyOfferService->RunPopupCooldown(
        NetworkTime::GetUtcTime().AddSeconds(_energyOfferConfigService->GetPopupCooldown()));
    co_await _energyOfferProvider->ShowEnergyOfferPopup();
}

void EnergyOfferInstaller::Install(Container& container) {
    InstallRule<EnergyOfferRuleImpl>(container);
    InstallRule<EnergyOfferRewardRule>(container);
    InstallService<EnergyOfferService>(container);
    InstallService<EnergyOfferConfigService>(container);
    InstallService<EnergyOfferProvider>(container);
    InstallEnergyOfferViews(container);
}

REGISTER_INSTALLER(Features, EnergyOfferInstaller);

}
