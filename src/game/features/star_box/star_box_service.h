/*
 * Declares the services behind the star box and the hook that feeds them. The configuration
 * service picks the goal list, the data service holds the progress against it and writes every
 * change through Save, and the hook passes on the stars of a finished session.
 */
#pragma once

#include "core/services/norva_config_service.h"
#include "game/features/progress_system/reward_progress.h"
#include "game/features/star_box/star_box.h"
#include "game/features/story/story_special.h"
#include "puzzle/api/hooks.h"
#include "runtime/container.h"

namespace Pelagrin::Game::Features::StarBox {

class StarBoxConfigService final : public IStarBoxConfigService, public IStarBoxGoals {
public:
    const StarBoxConfigData& GetStarBoxConfigData() const override;
    int CurrentStars(::Mahjong::API::LevelDifficulty difficulty) const override;

private:
    Inject<Core::Services::INorvaConfigService> _configService;
    Inject<Story::IStorySpecialConfigService> _storySpecial;
};

class StarBoxDataService final : public IStarBoxDataService, public IInitializable {
public:
    void Initialize() override;

    // Gives the live record, not a copy. A change made through the reference isn't stored until a
    // later call here saves.
    StarBoxData& Data() override { return _data; }
    const StarBoxConfig* Config() override;
    // Asked anew each time, so the answer follows a switch of lists.
    const StarBoxConfigData& ConfigData() const override { return _goals->GetStarBoxConfigData(); }
    void AddStars(int count) override;
    void MarkRewardGiven() override;
    void Restart() override;

private:
    void Save() { _progress->PersistLevelsProgress(_data, true); }

    // The working copy, loaded by Initialize; Save writes it whole.
    StarBoxData _data;
    /// A goal that asks for no stars is reported once.
    int _warnedIndex = -1;
    Inject<ProgressSystem::IStarBoxProgress> _progress;
    Inject<IStarBoxGoals> _goals;
};

/// Adds a won level's stars to the box.
class StarBoxMahjongHook final : public ::Mahjong::API::APIHookBase {
public:
    Task<> OnSessionEnded(Ref<::Mahjong::API::SessionResult> sessionResult, CancellationToken ct) override;

private:
    Inject<IStarBoxDataService> _dataService;
};

}

namespace Pelagrin::Game::Features::StarBox {
/// The button, its factory and the info popup.
void InstallStarBoxViews(Container& container);
}
