#pragma once

#include "core/resource_system/resource_case.h"
#include "core/views/view.h"
#include "runtime/date_time.h"
#include "runtime/task.h"

namespace Pelagrin::Game::Features::ComebackRewards {

/// One check for a gift to a player who has come back.
class ComebackRewardController : public virtual Object {
public:
    virtual Task<> Setup() = 0;
};

class ComebackRewardFactory : public virtual Object {
public:
    virtual Ref<ComebackRewardController> Create() = 0;
};

/// When the player was last seen, on the local clock.
class ComebackRewardProgress final : public Object {
public:
    static constexpr const char* ComebackRewardDayKey = "comeback_reward_day_key";

    /// Now, when nothing is stored.
    DateTime LoadProgress() const;
    void SaveProgress(DateTime dateTime);
};

class ComebackRewardPopupInput final : public Object {
public:
    ComebackRewardPopupInput(std::string chestId, std::vector<Core::ResourceSystem::ResourceCase> resourceCases)
        : ChestId(std::move(chestId)), ResourceCases(std::move(resourceCases)) {}

    std::string ChestId;
    std::vector<Core::ResourceSystem::ResourceCase> ResourceCases;
};

/// Welcomes a player back with a chest, which opens into the reward panel.
class IComebackRewardPopupView : public IView<ComebackRewardPopupInput> {
public:
    virtual void HideText() = 0;
};

struct ComebackRewardInstaller {
    static void Install(Container& container);
};

}
