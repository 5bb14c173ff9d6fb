/*
 * Answers the mega booster interfaces as a disabled feature would: the service hands out null
 * controllers, the icon generator a null icon, and the popup rule a flow with no steps. The
 * installer binds these three in the container, and the config asset is not among them.
 */
#pragma once

#include "core/extensions/container_extensions.h"
#include "game/features/mega_boosters/mega_booster_service.h"

/// There is no mega booster yet: the feature is off.
namespace Pelagrin::Game::Features::MegaBoosters {

class PendingMegaBoosterService final : public IMegaBoosterService {
public:
    bool IsFeatureEnabled() const override { return false; }
    // Like the three getters after it, this ignores the booster type and returns null, so a caller
    // has to ask IsFeatureEnabled or test the result before using it.
    Ref<MegaBoosterStreakController> GetMegaBoosterStreakController(Core::ResourceSystem::MegaBoosterType) override {
        return nullptr;
    }
    Ref<MegaBoosterPartsController> GetMegaBoosterPartsController(Core::ResourceSystem::MegaBoosterType) override {
        return nullptr;
    }
    Ref<MegaBoosterChargerController> GetMegaBoosterChargerController(Core::ResourceSystem::MegaBoosterType) override {
        return nullptr;
    }
    Ref<MegaBoosterTutorialController>
    GetMegaBoosterTutorialController(Core::ResourceSystem::MegaBoosterType) override {
        return nullptr;
    }
    // The signature demands some version even while the feature is off, so A must not be read as a
    // sign that it is on.
    MegaBoosterVersion GetVersion() const override { return MegaBoosterVersion::A; }
};

class PendingMegaBoosterConfigAsset final : public MegaBoosterConfigAsset {
public:
    Sprite PreviousOpenPartIcon(IMegaBoosterService&) const override { return {}; }
};

class PendingMegaBoosterIconGenerator final : public IMegaBoosterIconGenerator {
public:
    Handle<Components::StoryRoadmapRewardIcon> GetCurrentIcon() override { return nullptr; }
    void MoveToScreenCenter() override {}
};

class PendingMegaBoosterPopupRule final : public MegaBoosterPopupRule {
public:
    Task<> TryStartTotemActivationFlow() override { return {}; }
};

struct PendingMegaBoosterInstaller {
    static void Install(Container& container) {
        InstallService<PendingMegaBoosterService>(container);
        InstallService<PendingMegaBoosterIconGenerator>(container);
        InstallService<PendingMegaBoosterPopupRule>(container);
    }
};

}
