/*
 * Runs the login calendar popup from its opening to the payment of a claim. It turns the reward
 * config into week cards and month chests, keeps their rewards in two lists, and answers taps by
 * index into those lists. The flow then waits on one completion source, which the close button,
 * the countdown or a finished claim can set, and lets a claim under way end first. A claim plays
 * its animations, pays the day and a due month chest, moves the progress on, and then sends the
 * icons flying. A small provider maps reward types to icon templates.
 */
#include "core/effects/resource_fly.h"
#include "core/extensions/container_extensions.h"
#include "core/logging/log.h"
#include "core/network/network_time.h"
#include "core/services/localization.h"
#include "core/sound/sound_service.h"
#include "core/tooltips/tooltip_controller.h"
#include "core/vibration/vibrate.h"
#include "core/views/view_controller.h"
#include "core/views/view_service.h"
#include "engine/assets/assets.h"
#include "game/components/rewards/reward_panel.h"
#include "game/components/rewards/reward_service.h"
#include "game/features/daily_rewards/daily_reward_popup.h"
#include "game/features/player/player_services.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/reward_progress.h"
#include "game/features/shop/shop_view_factory.h"
#include "runtime/format.h"
#include "runtime/signal_bus.h"

namespace Pelagrin::Game::Features::DailyRewards {

using Core::ResourceSystem::ResourceCase;
using Core::ResourceSystem::ResourceType;
using Core::ResourceSystem::ResourceVisualType;
using Core::SoundSystem::UISoundType;
using Core::Tooltips::TooltipType;

namespace {

constexpr const char* RewardsPlace = "daily_reward";

class IDailyRewardResourceProvider : public virtual Object {
public:
    virtual const Template& GetDailyRewardResourceView(ResourceType type) const = 0;
    virtual const Template& GetChestReward() const = 0;
    virtual const Template& GetMonthlyRewardResourceView() const = 0;
};

class DailyRewardResourceProvider final : public IDailyRewardResourceProvider {
public:
    explicit DailyRewardResourceProvider(Ref<DailyRewardResourcesConfig> config) : _config(std::move(config)) {}

    const Template& GetDailyRewardResourceView(ResourceType type) const override {
        return Find(Core::ResourceSystem::ToResourceVisualType(type));
    }
    const Template& GetChestReward() const override { return Find(ResourceVisualType::BoxReward); }
    const Template& GetMonthlyRewardResourceView() const override { return Find(ResourceVisualType::CheckBox); }

private:
    // Takes the first entry of the type. A type without an entry is logged and thrown, since the
    // callers get a reference and there is no template to point at.
    const Template& Find(ResourceVisualType type) const {
        for (const DailyRewardResource& entry : _config->DailyRewardRecourses) {
            if (entry.ResourceVisualType == type)
                return entry.DailyRewardResourceView;
        }
        Log::Game::Error("Config doesnt contains this resource type");
        throw std::invalid_argument(Format("No calendar icon for {0}", type));
    }

    // Keeps the config alive: the references that `Find` returns, and the pointers in `CardIcons`,
    // point into it.
    Ref<DailyRewardResourcesConfig> _config;
};

/// The count under an icon: "15m" of unlimited lives, "150" coins, "x3" of anything else.
std::string CountText(const ResourceCase& reward, const Core::Services::ILocalization& localization) {
    switch (reward.ResourceType) {
    case ResourceType::FreeLives:
        return Format("{0}{1}", reward.Count, localization.Localize("ui/timer/minutes"));
    case ResourceType::Coins:
        return Format("{0}", reward.Count);
    default:
        return Format("x{0}", reward.Count);
    }
}

// Drops the in-chest flag and keeps the order. Unlike the icons, it does not filter by count.
std::vector<ResourceCase> CasesOf(const std::vector<DailyRewardData>& rewards) {
    std::vector<ResourceCase> cases;
    for (const DailyRewardData& reward : rewards)
        cases.push_back(reward.ResourceCase);
    return cases;
}

class DailyRewardPopupController final : public Core::ViewSystem::ViewController<IDailyRewardPopupView> {
public:
    Task<> StartFlow() override {
        co_await ShowView();
        _view->OnClaimClicked.Subscribe(this, &DailyRewardPopupController::OnClaim);
        _view->OnCloseClicked.Subscribe(this, &DailyRewardPopupController::OnClose);
        _view->OnDailyRewardButtonClicked.Subscribe(this, &DailyRewardPopupController::OnDailyRewardClicked);
        _view->OnMonthlyRewardButtonClicked.Subscribe(this, &DailyRewardPopupController::OnMonthlyRewardClicked);
        _service->OnTimerUpdated.Subscribe(this, &DailyRewardPopupController::OnTimerUpdated);

        // Asked once, so that the texts and the buttons agree on the same answer.
        const bool canClaim = _service->CanClaimReward();
        _view->Localize(canClaim);
        _view->SetupButtons(canClaim);
        SetupRewards();
        ShowAvatarTooltip();

        // Held here until a close tap, the end of the countdown or a paid claim sets it.
        co_await _playerInput;
        // A claim that has begun finishes before the popup goes, so that nothing it pays is lost.
        if (_claim)
            co_await AwaitClaim();
    }

    Task<> StopFlow() override {
        EndSubscriptions();
        return ViewController::StopFlow();
    }

private:
    // Ends in one of three ways: cancellation passes on to the caller, a failure with the popup
    // already gone is logged as information, and another failure is logged as an error. After the
    // last two `StartFlow` still ends normally.
    Task<> AwaitClaim() {
        try {
            co_await *_claim;
        } catch (const OperationCancelled&) {
            // Rethrown, so that a cancelled flow does not look like one that ran to its end.
            throw;
        } catch (const std::exception& error) {
            // The game started over under the claim (another account, a restored save): the popup went with the
            // rest, and the claim with it before it paid anything. The day is still to claim.
            if (!_view || _view->ViewState() == Core::ViewSystem::ViewState::Destroyed) {
                Log::Game::Info("The calendar's claim ended with its popup: {0}", error.what());
                co_return;
            }
            Log::Game::Error("The calendar's claim failed: {0}", error.what());
        }
    }

    // Sorts the config entries by id. With a week of 7 days and a month of 28, id 3 fills card 2,
    // id 14 becomes a month chest, id 29 is skipped and id 0 is logged as an error.
    void SetupRewards() {
        _dailyRewards.clear();
        _monthlyRewards.clear();
        const std::vector<DailyRewardConfigData> configs = _configService->GetDailyRewardConfig();
        for (size_t position = 0; position < configs.size(); ++position) {
            // A copy, because the avatar's id is written into its rewards below.
            DailyRewardConfigData entry = configs[position];
            if (entry.Id > _service->DaysCountInWeek()) {
                if (entry.Id > _service->DaysCountInMonth())
                    continue;
                for (DailyRewardData& reward : entry.Rewards) {
                    if (reward.ResourceCase.ResourceType == ResourceType::Avatar) {
                        reward.ResourceCase.Meta = entry.AvatarId;
                        // One avatar id serves the whole month, so with several avatar entries the
                        // last one read stays.
                        _monthlyRewardAvatarId = entry.AvatarId;
                    }
                }
                // Filled in config order. A chest's position here, not its id, is what the tap
                // handler and `PayMonthlyReward` use, so it has to match the order of the view's
                // chest items.
                _monthlyRewards.push_back(entry.Rewards);
                SetupMonthlyReward(entry.Id, entry.ChestId);
            } else if (entry.Id == _service->DaysCountInWeek() && _avatarService->GetAvatarIsOpen(entry.AvatarId) &&
                       configs.size() > 7) {
                // Once the avatar of the week's last entry is owned, the eighth config entry,
                // picked by position, fills the seventh card with its own rewards, chest and
                // avatar id.
                SetupWeekCard(6, configs[7]);
            } else if (entry.Id >= 1) {
                SetupWeekCard(entry.Id - 1, entry);
            } else {
                Log::Game::Error("daily_reward_config: an entry has the id {0}", entry.Id);
            }
        }
    }

    void SetupWeekCard(int index, DailyRewardConfigData entry) {
        for (DailyRewardData& reward : entry.Rewards) {
            if (reward.ResourceCase.ResourceType == ResourceType::Avatar)
                reward.ResourceCase.Meta = entry.AvatarId;
        }
        // Entries may come in any order: if index 4 comes first, the list grows to five slots,
        // four of them empty until their entries arrive. `Claim` treats a slot left empty as a day
        // without a card.
        if (static_cast<int>(_dailyRewards.size()) <= index)
            _dailyRewards.resize(index + 1);
        // Copied before the entry is moved away in the next call.
        _dailyRewards[index] = entry.Rewards;
        SetupDailyRewards(index, std::move(entry));
    }

    // Takes the entry by value, because the caller does not wait and its own copy may be gone when
    // this coroutine resumes.
    Task<> SetupDailyRewards(int index, DailyRewardConfigData entry) {
        CardIcons icons;
        std::string chestId;
        bool chestAdded = false;
        std::optional<Sprite> avatar;
        for (const DailyRewardData& reward : entry.Rewards) {
            // A reward with a count below 1 gets no icon, and its avatar picture is passed over
            // too.
            if (reward.ResourceCase.Count < 1)
                continue;
            if (reward.IsInChest) {
                // The whole chest is drawn as one icon, with the count of its first counted
                // reward. A chest of 100 coins and 2 of something else shows "100".
                if (!chestAdded) {
                    chestAdded = true;
                    chestId = entry.ChestId;
                    icons.emplace_back(&_resources->GetChestReward(), CountText(reward.ResourceCase, *_localization));
                }
            } else {
                icons.emplace_back(&_resources->GetDailyRewardResourceView(reward.ResourceCase.ResourceType),
                                   CountText(reward.ResourceCase, *_localization));
            }
            if (reward.ResourceCase.ResourceType == ResourceType::Avatar) {
                if (const Ref<Core::Data::AvatarImageStorage> image =
                        _avatarService->GetAvatarImageStorage(entry.AvatarId))
                    avatar = image->sprite;
            }
        }
        const DailyRewardCardStatus status = _service->GetCardStatus(index, _progress->GetDayIndex());
        co_await _view->SetupDailyRewards(std::move(icons), index, status, chestId, avatar);
    }

    Task<> SetupMonthlyReward(int id, std::string chestId) {
        const int month = _progress->GetMonthIndex();
        co_await _view->SetupMonthlyRewards(_resources->GetMonthlyRewardResourceView(), month, id, chestId);
        // Comes after the chest has been set up, and is repeated with the same month index for
        // each chest.
        _view->SetupProgressBar(month);
        _view->InitializeProgressbar(month);
    }

    void ShowAvatarTooltip() {
        // The flag is set to true once the tooltip has shown, so true here means it has been seen.
        // With no chests the method leaves before setting it, and a later opening can try again.
        if (_progress->IsFirstTimeOpened() || _monthlyRewards.empty() || _view->MonthlyRewardItems().empty())
            return;
        std::vector<ResourceCase> rewards;
        // Lists what stands before the avatar in the last chest, as the avatar gets its own place
        // in the tooltip.
        for (const DailyRewardData& reward : _monthlyRewards.back()) {
            if (reward.ResourceCase.ResourceType == ResourceType::Avatar)
                break;
            rewards.push_back(reward.ResourceCase);
        }
        // Without an avatar in the month, an empty storage is passed instead of asking the service
        // for an empty id.
        Ref<Core::Data::AvatarImageStorage> avatar =
            _monthlyRewardAvatarId.empty() ? Make<Core::Data::AvatarImageStorage>()
                                           : _avatarService->GetAvatarImageStorage(_monthlyRewardAvatarId);
        _tooltips->ShowRewardsAndAvatarTooltip(
            "DailyRewardAvatar", std::move(avatar), std::move(rewards), _localization->Localize("ui/dailyreward/07"),
            NodeOf(_view->MonthlyRewardItems().back().Get()), TooltipType::MonthlyReward);
        _progress->SetFirstTimeOpened(true);
    }

    void OnTimerUpdated(bool isOver, TimeSpan remaining) {
        _view->UpdateTimer(isOver, remaining);
        // The popup closes when the countdown ends, though a claim already running is still
        // awaited in `StartFlow`.
        if (isOver)
            _playerInput.TrySet();
    }

    void OnDailyRewardClicked(int index, Handle<Node> icon, bool isAvatar) {
        Feedback();
        const std::string id = Format("DailyReward_{0}", index);
        if (index < 0 || index >= static_cast<int>(_dailyRewards.size()))
            return;
        const std::vector<DailyRewardData>& rewards = _dailyRewards[index];
        // The avatar on a card gets a text. A tap on another icon goes on to list the card's chest
        // contents.
        if (isAvatar && !rewards.empty()) {
            _tooltips->ShowTextTooltip(id, _localization->Localize("ui/dailyreward/06"), icon,
                                       TooltipType::DailyRewardText);
            return;
        }
        std::vector<ResourceCase> inChest;
        for (const DailyRewardData& reward : rewards) {
            if (reward.IsInChest)
                inChest.push_back(reward.ResourceCase);
        }
        _tooltips->ShowRewardsTooltip(id, std::move(inChest), icon, TooltipType::DailyRewardBox);
    }

    void OnMonthlyRewardClicked(int index, Handle<Node> chest) {
        Feedback();
        if (index < 0 || index >= static_cast<int>(_monthlyRewards.size()))
            return;
        const std::string id = Format("MonthlyReward_{0}", index);
        // An owned avatar is left out of the list, and the tooltip shows the other rewards alone.
        // Otherwise the loop stops at the avatar and shows it with the rewards collected before
        // it.
        const bool owned = _avatarService->GetAvatarIsOpen(_monthlyRewardAvatarId);
        std::vector<ResourceCase> collected;
        for (const DailyRewardData& reward : _monthlyRewards[index]) {
            if (reward.ResourceCase.ResourceType == ResourceType::Avatar) {
                if (owned)
                    continue;
                _tooltips->ShowRewardsAndAvatarTooltip(
                    id, _avatarService->GetAvatarImageStorage(_monthlyRewardAvatarId), std::move(collected),
                    _localization->Localize("ui/dailyreward/07"), chest, TooltipType::MonthlyReward);
                return;
            }
            collected.push_back(reward.ResourceCase);
        }
        _tooltips->ShowRewardsTooltip(id, std::move(collected), chest, TooltipType::MonthlyReward);
    }

    void OnClaim() {
        // `_claim` stays set after the claim has ended, so further taps on this popup cannot pay
        // the day a second time.
        if (_claim)
            return;
        Feedback();
        _claim = Claim();
    }

    void OnClose() {
        Feedback();
        // Does not stop a running claim: `StartFlow` wakes up, finds `_claim` set and waits for
        // it.
        _playerInput.TrySet();
    }

    void Feedback() const {
        _vibration->VibrateLight();
        _sounds->PlaySound(UISoundType::TapAnyButton);
    }

    Task<> Claim() {
        const int dayIndex = _progress->GetDayIndex();
        // The day index must point at a filled card. Otherwise nothing is paid, the progress stays
        // where it is, and the popup remains open without its claim button until it is closed or
        // the countdown ends.
        if (dayIndex < 0 || dayIndex >= static_cast<int>(_dailyRewards.size()) || _dailyRewards[dayIndex].empty()) {
            Log::Game::Error("The calendar has no card for the day {0}; nothing is paid", dayIndex + 1);
            _view->HideClaim();
            co_return;
        }
        const std::vector<ResourceCase> rewards = CasesOf(_dailyRewards[dayIndex]);
        co_await _view->SetupFloatingRewards(rewards, dayIndex);
        co_await _view->AnimateItem(dayIndex, {this, &DailyRewardPopupController::FlyCheckMark});
        co_await _view->AnimateProgressBar(_progress->GetMonthIndex());

        // Read before `AdvanceProgress` moves it, because the month chest is looked up by the
        // index of the claim being paid.
        const int monthIndex = _progress->GetMonthIndex();
        // Once paid, the popup closes however its flights end.
        const Finally close([this] { _playerInput.TrySet(); });
        // From here to `AdvanceProgress` nothing is awaited, so this coroutine is not suspended
        // between paying the rewards and recording the day as claimed. Keep awaits out of this
        // stretch.
        _rewardService->AddResources(rewards, RewardsPlace);
        _signalBus->Fire(DailyRewardSignals::RewardsCollected{dayIndex + 1, 1, rewards});
        std::optional<MonthlyChest> chest = PayMonthlyReward(monthIndex);
        AdvanceProgress();
        // The rewards are already paid at this point, so the flight is only for show.
        co_await _shopViewFactory->FlyToStatusBar(rewards);
        if (chest) {
            // The chest's coins fly once its panel has gone, as the day's do.
            if (chest->Panel)
                co_await *chest->Panel;
            co_await _shopViewFactory->FlyToStatusBar(std::move(chest->Rewards));
        }
    }

    void FlyCheckMark(Vec3 from, Vec3 to) {
        _flights->Fly(ResourceVisualType::CheckBox, from, to);
        _vibration->VibrateLight();
    }

    /// A month's chest that a claim has paid, and its panel while that shows.
    struct MonthlyChest {
        std::vector<ResourceCase> Rewards;
        std::optional<Task<>> Panel;
    };

    // Finds the chest whose id equals the month's count including this claim: with month index 13
    // that is the chest with id 14. On a day without such a chest it returns nothing.
    std::optional<MonthlyChest> PayMonthlyReward(int monthIndex) {
        const std::vector<Handle<MonthlyRewardResourceView>>& items = _view->MonthlyRewardItems();
        const auto found = std::ranges::find_if(items, [monthIndex](const Handle<MonthlyRewardResourceView>& item) {
            return item->MonthlyId() == monthIndex + 1;
        });
        if (found == items.end())
            return std::nullopt;
        const auto position = static_cast<size_t>(found - items.begin());
        // Covers a view with more chest items than the config gave rewards for.
        if (position >= _monthlyRewards.size())
            return std::nullopt;
        std::vector<ResourceCase> rewards = CasesOf(_monthlyRewards[position]);
        // An avatar the player owns is taken out before the panel and the payment are made, so it
        // is neither shown nor given again.
        if (_avatarService->GetAvatarIsOpen(_monthlyRewardAvatarId))
            std::erase_if(rewards,
                          [](const ResourceCase& reward) { return reward.ResourceType == ResourceType::Avatar; });
        (*found)->EnableShine(false);
        MonthlyChest chest{rewards, std::nullopt};
        // With another panel up, the chest is still paid: only its own panel is left out.
        if (!_viewService->IsShown<Components::IRewardPanelView>()) {
            auto input = Make<Components::RewardPanelInput>(Core::ResourceSystem::ResourceBundle{rewards}, "");
            input->WoodenBoxSkin = Components::WoodenBoxSkin::Purple;
            input->BoxColorId = (*found)->ChestId();
            // Not awaited here, so the payment below goes ahead while the panel shows. `Claim`
            // waits for the stored task before it flies the chest's rewards.
            chest.Panel = _viewService->Show<Components::IRewardPanelView>(input);
        }
        _rewardService->AddResources(rewards, RewardsPlace);
        _signalBus->Fire(DailyRewardSignals::RewardsCollected{monthIndex + 1, 0, rewards});
        return chest;
    }

    // Both counters wrap to 0 after their last day. In a week of 7, index 5 still steps on because
    // 6 is below 7, while index 6 goes back to 0. The month follows the same rule on its own
    // length.
    void AdvanceProgress() {
        if (_progress->GetDayIndex() + 1 < _service->DaysCountInWeek())
            _progress->ImplementDayIndex();
        else
            _progress->SetDayIndex(0);
        if (_progress->GetMonthIndex() + 1 < _service->DaysCountInMonth())
            _progress->ImplementMonthIndex();
        else
            _progress->SetMonthIndex(0);
        _progress->SetLastClaimedDateTimeIndex(Core::Network::NetworkTime::GetLocalTime());
    }

    Inject<IDailyRewardService> _service;
    Inject<IDailyRewardConfigService> _configService;
    Inject<ProgressSystem::IDailyRewardProgress> _progress;
    Inject<IDailyRewardResourceProvider> _resources;
    Inject<Core::SoundSystem::ISoundService> _sounds;
    Inject<Core::Vibration::IVibrate> _vibration;
    Inject<Player::IAvatarService> _avatarService;
    Inject<Core::Services::ILocalization> _localization;
    Inject<Core::Tooltips::ITooltipController> _tooltips;
    Inject<Core::Effects::IResourceFlyController> _flights;
    Inject<Components::IRewardService> _rewardService;
    Inject<IViewService> _viewService;
    Inject<SignalBus> _signalBus;
    InjectLazy<Shop::IShopViewFactory> _shopViewFactory;

    // Three places can set this, and more than one may do so in a single run, such as a close tap
    // during a claim, hence `TrySet`.
    CompletionSource<> _playerInput;
    // Empty until the first claim tap, which is how `StartFlow` knows whether there is a claim to
    // wait for.
    std::optional<Task<>> _claim;
    // Indexed by the day of the week from 0, the same index the progress keeps.
    std::vector<std::vector<DailyRewardData>> _dailyRewards;
    std::vector<std::vector<DailyRewardData>> _monthlyRewards;
    // Empty when no month entry holds an avatar.
    std::string _monthlyRewardAvatarId;
};

REGISTER_VIEW(IDailyRewardPopupView, Popup, DailyRewardPopupController);

}

// Loads the icon config at once, during installation, and hands it to the provider that the
// popup's controller injects.
void InstallDailyRewardViews(Container& container) {
    InstallService<DailyRewardResourceProvider>(container,
                                                Assets::Load<DailyRewardResourcesConfig>("daily_rewards/resources"));
}

}
