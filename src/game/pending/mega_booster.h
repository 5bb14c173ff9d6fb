#pragma once

#include "core/resource_system/resource_type.h"
#include "runtime/task.h"

/// There is no mega booster yet: the feature is off.
namespace Pelagrin::Game::Features::MegaBoosters {

class MegaBoosterStreakController final : public Object {
public:
    bool CanActivate() const { return false; }
    bool IsActivationShown() const { return false; }
};

class IMegaBoosterService : public virtual Object {
public:
    virtual bool IsFeatureEnabled() const { return false; }
    virtual Ref<MegaBoosterStreakController> GetMegaBoosterStreakController(Core::ResourceSystem::MegaBoosterType) {
        return nullptr;
    }
};

class MegaBoosterPopupRule : public virtual Object {
public:
    virtual Task<> TryStartTotemActivationFlow() { return {}; }
};

}
