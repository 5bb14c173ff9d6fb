/*
 * Flies the points won in a level to the competition button, pays the start reward of free lives
 * and pays the prize for a leaderboard place. A level's points lead straight on to the start
 * reward, which on success opens the leaderboard; the prize is paid in a separate call. The steps
 * share the saved competition progress: its event id, place and claimed flag decide what is still
 * due. Both payments wait for other panels, read that state again, show their panel and then
 * credit and record without a suspension in between. Signals tell the rest of the feature when a
 * flight, an activation or a settlement is over.
 */
#include "core/effects/effect_controller.h"
#include "core/effects/resource_fly.h"
#include "core/extensions/container_extensions.h"
#include "core/logging/log.h"
#include "core/services/localization.h"
#include "core/sound/sound_service.h"
#include "core/views/view_service.h"
#include "engine/render/camera.h"
#include "game/components/rewards/reward_panel.h"
#include "game/components/rewards/reward_service.h"
#include "game/features/events/competition_event_rule.h"
#include "game/features/events/competition_event_service.h"
#include "game/features/events/competition_event_signals.h"
#include "game/features/events/competition_kinds.h"
#include "game/features/events/competitions/competition_views.h"
#include "game/features/mahjong/complete_reward_view.h"
#include "game/features/player/player_services.h"
#include "game/features/progress_system/event_progress.h"
#include "game/features/progress_system/health_progress.h"
#include "game/features/shop/shop_view_factory.h"
#include "runtime/format.h"
#include "runtime/loop.h"
#include "runtime/signal_bus.h"

namespace Pelagrin::Game::Features::Events {

using namespace CompetitionEventSignals;
using Core::Data::EventId;
using Core::ResourceSystem::ResourceCase;
using Core::ResourceSystem::ResourceType;

namespace {

/// Pays what a competition gives. Every payment waits for any other reward panel, checks that it is still due, and is
/// credited and recorded in one step after its panel, so that quitting at any moment neither loses nor doubles it.
class CompetitionEventRewards final : public CompetitionEventRewardRule {
public:
    static constexpr const char* FIRST_PLACE_BOX_ID = "box_violet";
    static constexpr const char* RewardPlace = "CupEvent";

    // Fewer than one collected point ends the call before the start reward is tried, so that
    // reward is reached from here only after a flight has been asked for.
    Task<> TryAnimateResources(CancellationToken cancellationToken) override {
        if (cancellationToken.IsCancelled() || !_configService->IsFeatureAvailable() ||
            _competitionEventProgress->GetCollectedCountFromLevel() < 1)
            co_return;
        // Count and kind are read before the first suspension and passed by value, so the whole
        // flight works from one snapshot even if the progress changes meanwhile.
        const int count = _competitionEventProgress->GetCollectedCountFromLevel();
        const EventId kind = _competitionEventProgress->GetEventType();
        co_await TryAnimateResources(count, kind, cancellationToken);
        // The flight's early returns, such as a missing button, come back here as well, so the
        // signal and the start reward do not depend on the button being there.
        _signalBus->Fire(EventResourceFlyCompleted{});
        co_await TryGiveStartReward();
    }

    Task<> TryGiveStartReward() override {
        if (!_competitionEventService->CanGiveStartReward())
            co_return;
        // Taken before the panel suspends the call, because the calendar may offer something else
        // by the time the leaderboard is shown.
        const EventId kind = _competitionEventService->GetAvailableEvent().EventType;
        if (!co_await GiveStartReward())
            co_return;
        _signalBus->Fire(CompetitionActivated{});
        co_await _competitionEventProvider->ShowEventLeaderboardScreen(kind);
        // Set only after the leaderboard call has returned; a quit before that leaves the flag as
        // it was.
        _competitionEventProgress->SetForcedShowLeaderboard(true);
    }

    // The argument only picks the title in the description. Id and place come from the tracked
    // progress, so the prize paid is that of the tracked competition.
    Task<> SetupRewards(EventId eventType) override {
        // Whatever happens, the competition ends for the screen once its prize is settled.
        const Finally closed([this] { _signalBus->Fire(EventClosed{}); });
        co_await WaitForOtherPanels();
        // Read after the wait, not before: another call may have settled the competition
        // meanwhile, and an empty id is the sign of that. The copy also outlives the clearing
        // below.
        const std::string eventId = _competitionEventProgress->GetEventId();
        if (eventId.empty()) {
            Log::Event::Warn("The competition's prize was settled meanwhile");
            co_return;
        }
        const int place = _competitionEventProgress->GetLeaderboardPosition();
        const auto& bundles = _configService->ResourceBundles();
        // Places count from 1, bundles from 0. With three bundles, place 3 reads index 2, while
        // places 0 and 4 have no prize; their data is cleared, so the same competition does not
        // come back here.
        if (place < 1 || place > static_cast<int>(bundles.size())) {
            Log::Event::Warn("No prize for place {0}", place);
            _competitionEventProgress->ClearData();
            co_return;
        }
        const std::vector<ResourceCase> rewards = bundles[static_cast<size_t>(place - 1)].ResourceCases;
        const CompetitionKind* kind = _kinds->Find(eventType);
        const std::string title = kind ? _localization->Localize(kind->Title) : std::string();
        const std::string description = Format(_localization->Localize("ui/league/02"), place, title);
        const std::string boxColor = place == 1 ? FIRST_PLACE_BOX_ID : "";

        std::string avatarId;
        // The gift may shrink below; the configured list stays whole because its size decides
        // later how the credit is made up.
        std::vector<ResourceCase> gift = rewards;
        // An avatar the player already owns is taken out of a bundle of several items. A bundle of
        // one is left alone, as removing its item would leave the panel with nothing to show.
        if (rewards.size() != 1) {
            const auto avatar = std::ranges::find(gift, ResourceType::Avatar, &ResourceCase::ResourceType);
            if (avatar != gift.end()) {
                avatarId = avatar->Meta.value_or("");
                // Clearing the id has a second effect: the unlock after the panel is skipped.
                if (_avatarService->GetAvatarIsOpen(avatarId)) {
                    avatarId.clear();
                    std::erase_if(gift,
                                  [](const ResourceCase& item) { return item.ResourceType == ResourceType::Avatar; });
                }
            }
        }
        co_await ShowPanel(gift, description, boxColor);

        // Items with a count below 1 are dropped, except an avatar that has an id and is not open
        // yet. Counts of 50 and 0 plus a new avatar with count 0 leave the 50 and the avatar.
        std::vector<ResourceCase> credited;
        for (const ResourceCase& item : gift) {
            if (item.Count >= 1 || (item.ResourceType == ResourceType::Avatar && item.Meta && !item.Meta->empty() &&
                                    !_avatarService->GetAvatarIsOpen(*item.Meta)))
                credited.push_back(item);
        }
        // A single prize is credited exactly as configured, past the filter above.
        if (rewards.size() == 1)
            credited = rewards;
        // From here to the clearing nothing is awaited. A suspension in between would let the
        // player quit with the prize credited but the competition still tracked, and it would be
        // paid again.
        _rewardService->AddResources(credited, RewardPlace);
        if (!avatarId.empty())
            _avatarService->UnlockAvatar(avatarId, Core::Data::AvatarLocationSource::Tournament);
        TrackReward(credited, eventId, place);
        _competitionEventProgress->ClearData();
        // A single prize flies to its counter too, so that the counter does not seem to lag behind.
        co_await _shopViewFactory->FlyToStatusBar(credited);
    }

private:
    // Views can vanish during any await, so the button is tested again after each one that comes
    // before its use.
    Task<> TryAnimateResources(int count, EventId eventId, CancellationToken cancellationToken) {
        const Handle<ICompetitionEventButtonView> button = View();
        if (!button) {
            Log::Event::Warn("No competition button to fly the points to");
            co_return;
        }
        const CompetitionKind* kind = _kinds->Find(eventId);
        const auto icon = kind ? kind->FlyIcon : Core::ResourceSystem::ResourceVisualType::None;
        // A kind that is unknown or has no icon leaves the flight to the button's own animation.
        if (icon == Core::ResourceSystem::ResourceVisualType::None) {
            co_await button->ResourceFlyAnimation(count, {});
            co_return;
        }
        const auto config = _resourceFlyController->GetConfig(icon);
        const Handle<IMahjongCompleteRewardView> label = co_await _shopViewFactory->MakeMahjongCompleteReward();
        // Runs on every way out, including the returns inside the loop, so the label never
        // outlasts the flight.
        const Finally disposeLabel([label] {
            if (label)
                label->Dispose();
        });
        if (!button)
            co_return;
        if (label)
            label->CreateResourceCountText(count, config, button->StartResourceFlyPoint());
        // The label shows the whole count; the flight shows no more icons than a screen holds.
        constexpr int MostIconsFlown = 10;
        // A count of 25 launches 10 icons and a count of 4 launches 4, with a pause of 0.1 after
        // each.
        for (int cup = 0; cup < std::min(count, MostIconsFlown); ++cup) {
            if (!button)
                co_return;
            // Both ends are worked out anew for each icon, so later ones follow a button that has
            // moved.
            _resourceFlyController->Fly(icon, Vec3(ScreenPointOf(*button->StartResourceFlyPoint()), 0),
                                        Vec3(ScreenPointOf(*button->ImageIcon()), 0),
                                        {this, &CompetitionEventRewards::OnAnimProgress}, cancellationToken);
            co_await Delay(0.1f, cancellationToken);
        }
        // Waits for the sum of the two upper bounds: with 2 and 1 that is 3. The label stays up
        // that long, and the sound and the caller's completion signal come after it.
        co_await Delay(config->DelayTime.MaxValue + config->DelayStartTime.MaxValue, cancellationToken);
        _soundService->PlaySound(Core::SoundSystem::UISoundType::FireFly);
    }

    // Looks the button up again instead of keeping the one from the launch, since an icon can
    // arrive after the competition has been settled.
    void OnAnimProgress() {
        const Handle<ICompetitionEventButtonView> button = View();
        if (!button)
            return;
        button->AnimatePunchScale();
        _effectController->PlayEffect(Core::Effects::EffectName::UICoinHit, button->ImageIcon());
    }

    /// True when the lives were given.
    Task<bool> GiveStartReward() {
        co_await WaitForOtherPanels();
        if (!_competitionEventService->CanGiveStartReward())
            co_return false;
        // Read once, so the panel and the credit agree: 30 shows an item with count 30 and starts
        // a free period of 30 minutes.
        const int minutes = _configService->GetPrepareConfig().EndlessHeartsInMinutes;
        co_await ShowPanel({{ResourceType::FreeLives, minutes}}, "", "");
        if (!_competitionEventService->CanGiveStartReward())
            co_return false;
        // Lives and claimed flag follow each other without an await, so one is not left without
        // the other by a quit at a suspension.
        _healthProgress->MakeFreePeriod(TimeSpan::FromMinutes(minutes));
        _competitionEventProgress->SetPrepareRewardClaimed(true);
        co_return true;
    }

    /// Another feature's panel may be up, or on its way from the same level.
    Task<> WaitForOtherPanels() { co_await _boxRewardService->WaitUntilPanelClosed(); }

    // Takes its arguments by value and moves them into the input, so the caller's lists stay
    // usable for the credit after the await.
    Task<> ShowPanel(std::vector<ResourceCase> rewards, std::string description, std::string boxColor) {
        auto input = Make<Components::RewardPanelInput>(Core::ResourceSystem::ResourceBundle{std::move(rewards)},
                                                        std::move(description));
        input->WoodenBoxSkin = Components::WoodenBoxSkin::Purple;
        input->BoxColorId = std::move(boxColor);
        input->Place = 3;
        co_await _viewService->Show<Components::IRewardPanelView>(input);
    }

    // Call it before the progress is cleared, with copies of id and place: the signal carries all
    // that its listeners need to report the prize.
    void TrackReward(std::vector<ResourceCase> reward, std::string eventId, int place) {
        _signalBus->Fire(CompetitionReward{std::move(reward), std::move(eventId), place});
    }

    /// None once the competition has lapsed or been settled: cups still in the air then have no button to land on.
    Handle<ICompetitionEventButtonView> View() {
        if (_competitionEventProgress->GetEventType() == EventId::None)
            return {};
        return _competitionEventProvider->GetButtonView();
    }

    Inject<SignalBus> _signalBus;
    Inject<IViewService> _viewService;
    Inject<CompetitionKinds> _kinds;
    Inject<Core::Services::ILocalization> _localization;
    Inject<Core::SoundSystem::ISoundService> _soundService;
    Inject<Player::IAvatarService> _avatarService;
    InjectLazy<Components::IRewardService> _rewardService;
    InjectLazy<Components::IBoxRewardService> _boxRewardService;
    Inject<ProgressSystem::IHealthProgress> _healthProgress;
    InjectLazy<Shop::IShopViewFactory> _shopViewFactory;
    Inject<Core::Effects::IEffectController> _effectController;
    Inject<ICompetitionEventConfigService> _configService;
    Inject<Core::Effects::IResourceFlyController> _resourceFlyController;
    Inject<ICompetitionEventService> _competitionEventService;
    Inject<ICompetitionEventProvider> _competitionEventProvider;
    Inject<ProgressSystem::ICompetitionEventProgress> _competitionEventProgress;
};

}

// The class sits in an unnamed namespace, so this function is how the feature's installer reaches
// it.
void InstallCompetitionEventRewards(Container& container) {
    InstallService<CompetitionEventRewards>(container);
}

}
