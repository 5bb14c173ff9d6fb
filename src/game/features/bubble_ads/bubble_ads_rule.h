#pragma once

#include "core/data/serializable_time.h"
#include "core/resource_system/resource_type.h"
#include "core/views/view.h"
#include "game/components/rewards/reward_box.h"
#include "runtime/event.h"
#include "runtime/task.h"

namespace Pelagrin::Core::ViewSystem {
class IRewardBadge;
}

namespace Pelagrin::Game::Features::BubbleAdvertising {

/// Floats an advertisement bubble over the main screen when one is due.
class BubbleAdsRule : public virtual Object {
public:
    virtual Task<> MainScreenRefreshed() = 0;
};

/// A bubble's prize; `None` when nothing is waiting.
struct BubbleReward {
    Core::ResourceSystem::ResourceType RewardType = Core::ResourceSystem::ResourceType::None;
    /// Minutes, for unlimited lives.
    int RewardAmount = 0;

    FIELDS(RewardType, RewardAmount);
};

/// The saved record, under "BubbleAdvertisingData".
struct BubbleAdsData {
    Core::Data::SerializableDateTime GameClosingTime;
    BubbleReward Reward;
    /// Minutes.
    float CurrentSessionTime = 0;
    float OutsideGameTime = 0;
    bool IsFirstRewardClaimed = false;
    bool IsFirstAdvertising = true;
    bool IsFirstAdvertisingShowed = false;
    bool IsBoxShouldVisible = false;

    FIELDS(GameClosingTime, Reward, CurrentSessionTime, OutsideGameTime, IsFirstRewardClaimed, IsFirstAdvertising,
           IsFirstAdvertisingShowed, IsBoxShouldVisible);
};

/// Keeps the bubbles' record and their two timers, and opens the box of a watched bubble.
class IBubbleAdsService : public virtual Object {
public:
    static constexpr const char* BUBBLE_ADVERTISING_DATA_KEY = "BubbleAdvertisingData";

    Event<> OnAdvertisingCooldownEnded;

    virtual bool IsCooldownOutsideGameTimeEnded() const = 0;
    virtual void SetValues(Components::RewardBoxData rewardBoxData) = 0;
    virtual void CheckRewardScreens() = 0;
    virtual void CheckLossLevelAdvertising() = 0;
    virtual void ShowReward() = 0;
    virtual void RestartOneTimer() = 0;
    virtual const BubbleAdsData& Data() const = 0;
};

/// The bubble: it counts down `Duration` seconds on its ring, and a tap asks for the advertisement.
class IBubbleAdsView : public IView<> {
public:
    Event<> OnAdvertisingButtonClicked;
    Event<> OnBubbleTimerEnded;

    virtual Handle<Core::ViewSystem::IRewardBadge> AdLoadingButtonVisual() const = 0;
    virtual const Components::RewardBoxData& RewardBoxData() const = 0;
};

struct BubbleAdsInstaller {
    static void Install(Container& container);
};

}
