#pragma once

#include "core/extensions/container_extensions.h"
#include "core/resource_system/resource_type.h"
#include "core/views/view.h"
#include "engine/render/sprite.h"
#include "runtime/task.h"

namespace Pelagrin::Game::Components {
class StoryRoadmapRewardIcon;
}

/// There is no mega booster yet: the feature is off.
namespace Pelagrin::Game::Features::MegaBoosters {

ENUM(MegaBoosterVersion, A = 0, B = 1);

class MegaBoosterPartsController final : public Object {
public:
    bool IsOpen() const { return false; }
    int OpenAndGetPartId(bool needIntroduce) { return -1; }
};

class MegaBoosterChargerController final : public Object {
public:
    bool IsActivated() const { return false; }
};

class MegaBoosterTutorialController final : public Object {
public:
    void SetHintFirstPartOfBoosterWasShown(bool shown) {}
};

class MegaBoosterStreakController final : public Object {
public:
    bool CanActivate() const { return false; }
    bool IsActivationShown() const { return false; }
    bool CachedCanActive() const { return false; }
    bool IsStreak() const { return false; }
    void AddStreak(bool quite) {}
    void ResetStreak(bool quite) {}
};

class IMegaBoosterService : public virtual Object {
public:
    virtual bool IsFeatureEnabled() const { return false; }
    virtual Ref<MegaBoosterStreakController> GetMegaBoosterStreakController(Core::ResourceSystem::MegaBoosterType) {
        return nullptr;
    }
    virtual Ref<MegaBoosterPartsController> GetMegaBoosterPartsController(Core::ResourceSystem::MegaBoosterType) {
        return nullptr;
    }
    virtual Ref<MegaBoosterChargerController> GetMegaBoosterChargerController(Core::ResourceSystem::MegaBoosterType) {
        return nullptr;
    }
    virtual Ref<MegaBoosterTutorialController> GetMegaBoosterTutorialController(Core::ResourceSystem::MegaBoosterType) {
        return nullptr;
    }
    virtual MegaBoosterVersion GetVersion() const { return MegaBoosterVersion::A; }
};

class MegaBoosterConfigAsset : public virtual Object {
public:
    /// The picture of the totem's part that was opened last; none while no part is open.
    virtual Sprite PreviousOpenPartIcon(IMegaBoosterService&) const { return {}; }
};

class IMegaBoosterIconGenerator : public virtual Object {
public:
    virtual Handle<Components::StoryRoadmapRewardIcon> GetCurrentIcon() { return nullptr; }
    virtual void MoveToScreenCenter() {}
};

class MegaBoosterPopupRule : public virtual Object {
public:
    virtual Task<> TryStartTotemActivationFlow() { return {}; }
};

struct MegaBoosterInstaller {
    static void Install(Container& container) {
        InstallService<IMegaBoosterService>(container);
        InstallService<IMegaBoosterIconGenerator>(container);
        InstallService<MegaBoosterPopupRule>(container);
    }
};

}

namespace Pelagrin::Game::Screens::Components {

/// Nothing shows one yet.
class IGoMegaBoosterButtonView : public IView<> {
public:
    virtual Task<> DoPunchScale() = 0;
};

}
