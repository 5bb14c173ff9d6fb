#pragma once

#include "core/resource_system/resource_type.h"
#include "engine/render/sprite.h"
#include "runtime/enums.h"
#include "runtime/task.h"

namespace Pelagrin::Game::Components {
class StoryRoadmapRewardIcon;
}

namespace Pelagrin::Game::Features::MegaBoosters {

ENUM(MegaBoosterVersion, A = 0, B = 1);

/// The parts of a mega booster that the player has found.
class MegaBoosterPartsController : public virtual Object {
public:
    virtual bool IsOpen() const = 0;
    virtual int OpenAndGetPartId(bool needIntroduce) = 0;
};

class MegaBoosterChargerController : public virtual Object {
public:
    virtual bool IsActivated() const = 0;
};

class MegaBoosterTutorialController : public virtual Object {
public:
    virtual void SetHintFirstPartOfBoosterWasShown(bool shown) = 0;
};

/// The levels won in a row that charge a mega booster.
class MegaBoosterStreakController : public virtual Object {
public:
    virtual bool CanActivate() const = 0;
    virtual bool IsActivationShown() const = 0;
    virtual bool CachedCanActive() const = 0;
    virtual bool IsStreak() const = 0;
    virtual void AddStreak(bool quite) = 0;
    virtual void ResetStreak(bool quite) = 0;
};

/// Each controller is none while the feature is off.
class IMegaBoosterService : public virtual Object {
public:
    virtual bool IsFeatureEnabled() const = 0;
    virtual Ref<MegaBoosterStreakController> GetMegaBoosterStreakController(Core::ResourceSystem::MegaBoosterType) = 0;
    virtual Ref<MegaBoosterPartsController> GetMegaBoosterPartsController(Core::ResourceSystem::MegaBoosterType) = 0;
    virtual Ref<MegaBoosterChargerController>
        GetMegaBoosterChargerController(Core::ResourceSystem::MegaBoosterType) = 0;
    virtual Ref<MegaBoosterTutorialController>
        GetMegaBoosterTutorialController(Core::ResourceSystem::MegaBoosterType) = 0;
    virtual MegaBoosterVersion GetVersion() const = 0;
};

class MegaBoosterConfigAsset : public virtual Object {
public:
    /// The picture of the totem's part that was opened last; none while no part is open.
    virtual Sprite PreviousOpenPartIcon(IMegaBoosterService&) const = 0;
};

class IMegaBoosterIconGenerator : public virtual Object {
public:
    virtual Handle<Components::StoryRoadmapRewardIcon> GetCurrentIcon() = 0;
    virtual void MoveToScreenCenter() = 0;
};

class MegaBoosterPopupRule : public virtual Object {
public:
    virtual Task<> TryStartTotemActivationFlow() = 0;
};

}
