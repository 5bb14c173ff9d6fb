/*
 * Works out which levels pay a piece, which background is current and what a finished one is
 * worth, reports changes to analytics, and registers the feature's parts with the container. The
 * answers are computed on each call from the stored progress and the remote configuration, with
 * nothing cached here. Most queries only read, but `GetNearestNumbers` may also move the
 * background's starting level in the progress. The analytics rule listens for two signals and asks
 * the same service for the rewards it reports.
 */
#include "game/features/background_system/background_service.h"

#include "core/data/remote/rewards_config.h"
#include "core/extensions/container_extensions.h"
#include "core/resource_system/resource_case_converter.h"
#include "core/services/norva_config_service.h"
#include "game/features/background_system/background_config.h"
#include "game/features/background_system/background_controller.h"
#include "game/features/background_system/background_debug_service.h"
#include "game/features/background_system/background_rule.h"
#include "game/features/background_system/piece_schedule.h"
#include "game/features/progress_system/player_progress.h"
#include "game/features/story/story_special.h"
#include "game/installers/installer_registry.h"
#include "game/services/analytics/analytics_service.h"
#include "puzzle/api/level_services.h"
#include "runtime/saturating.h"

namespace Pelagrin::Game::Features::BackgroundSystem {

using Core::ResourceSystem::ResourceBundle;
using Core::ResourceSystem::ResourceCase;
using Core::ResourceSystem::ResourceCaseConverter;

namespace {

class BackgroundSystemService final : public IBackgroundSystemService {
public:
    static constexpr int MAXIMUM_PUZZLES_COUNT = 3;

    int GetMaximumPuzzlesCount() const override { return MAXIMUM_PUZZLES_COUNT; }

    int GetBackgroundIndex() const override {
        const std::vector<Background>& backgrounds = _configService->Backgrounds();
        const auto found =
            std::ranges::find(backgrounds, _progress->GetCurrentBackgroundId(), &Background::BackgroundId);
        // An unknown id gives the same answer as the first background, so callers cannot tell the
        // two apart.
        return found == backgrounds.end() ? 0 : static_cast<int>(found - backgrounds.begin());
    }

    int GetCalculatePuzzleCount() const override {
        const int index = GetBackgroundIndex();
        // `at` throws when the list is empty, so at least one background has to be configured.
        if (_configService->Backgrounds().at(index).IsComingSoon)
            return 0;
        // A full picture takes no more pieces. The first background is exempt from this check, so
        // there the schedule alone decides.
        if (_progress->GetPuzzleIndex() > MAXIMUM_PUZZLES_COUNT && index > 0)
            return 0;
        const int level = _levelNumberProvider->GetMahjongLevel();
        // The nearest piece level is 0 when none has been reached. Without the first test, a
        // player at level 0 would match it and be paid.
        return level > 0 && GetNearestPuzzleLevel() == level ? 1 : 0;
    }

    int GetNearestPuzzleLevel() const override {
        return GetPuzzlesList().LatestUpTo(_levelNumberProvider->GetMahjongLevel());
    }

    // Slides the start of an untouched background forward until its first slot lies at or beyond
    // the player's level. With pieces at 5, 10, 15, 20 and 25, a start of 0 and level 12, the
    // first try is 5, 10, 15; the start moves to 5, then to 10, and 15, 20, 25 is returned.
    std::vector<int> GetNearestNumbers() override {
        const PieceSchedule schedule = GetPuzzlesList();
        while (true) {
            std::vector<int> levels = schedule.After(_progress->GetBackgroundStartedLevel(), MAXIMUM_PUZZLES_COUNT);
            // Once a piece has been won, the slots keep their levels, even those already passed.
            // `front` needs a list that is not empty.
            if (_progress->GetPuzzleIndex() != 0 || _levelNumberProvider->GetMahjongLevel() <= levels.front())
                return levels;
            // The new start is stored in the progress, so this call has a lasting effect and the
            // next one begins from here.
            _progress->SetBackgroundStartedLevel(levels.front());
        }
    }

    std::pair<ResourceBundle, Components::RewardBoxData> GetRewards(bool previous) const override {
        const Core::Data::BackgroundSystemConfigContainer& config = _norvaConfigService->GetBackgroundConfig();
        // While the story special runs, the rewards come from the tickets list instead, so the
        // same background can pay differently from one call to the next.
        const auto& rewards = _storySpecialConfigService->IsRunning() ? config.BackgroundTicketsSystemConfig
                                                                      : config.BackgroundSystemConfig;
        // Index 2 with `previous` gives 1. Index 0 would give -1 and is held at 0, so the first
        // background then answers with its own reward.
        const int index = std::max(Saturating::Subtract(GetBackgroundIndex(), previous ? 1 : 0), 0);

        // The list of backgrounds is updated apart from the rewards, and may run ahead of them.
        ResourceBundle bundle;
        // With 5 rewards, index 7 is held at 4, so later backgrounds repeat the last reward. With
        // no rewards the bundle stays empty, but the box is still returned.
        if (!rewards.empty())
            bundle.ResourceCases = rewards[std::min(index, Count(rewards) - 1)].RewardConfig;
        return {bundle, {.BoxType = Components::BoxType::Wooden}};
    }

private:
    PieceSchedule GetPuzzlesList() const {
        // Built anew for each query, so a changed starting level or configuration counts from the
        // next call.
        return {_norvaConfigService->GetBackgroundConfig().Levels, _progress->GetStartingMahjongLevel()};
    }

    Inject<ProgressSystem::IBackgroundSystemProgress> _progress;
    Inject<Core::Services::INorvaConfigService> _norvaConfigService;
    Inject<IBackgroundSystemConfigService> _configService;
    Inject<::Mahjong::API::ILevelNumberProvider> _levelNumberProvider;
    Inject<Story::IStorySpecialConfigService> _storySpecialConfigService;
};

class BackgroundSystemAnalyticsRule final : public IDisposable {
public:
    BackgroundSystemAnalyticsRule() {
        _signalBus->Subscribe<BackgroundSignals::BackgroundChanged>(this, [this] {
            // By the time the change is reported, the progress names the new background, so the
            // reward that belongs to the event is the previous one's.
            _analytics->TrackBackgroundChanged(_progress->GetBackgroundIndex(), RewardText(true),
                                               _context->GetProgressContext());
        });
        _signalBus->Subscribe<BackgroundSignals::PuzzleClaimed>(this, [this] {
            // A claimed piece belongs to the current background, so this reports the reward that
            // finishing it will bring.
            _analytics->TrackPuzzleClaimed(_progress->GetBackgroundIndex(), _progress->GetPuzzleIndex(),
                                           RewardText(false), _context->GetProgressContext());
        });
    }

    void Dispose() override { EndSubscriptions(); }

private:
    std::string RewardText(bool previous) const {
        const ResourceBundle bundle = _service->GetRewards(previous).first;
        // All the bundle's rewards are merged into one flat object, without a level for each
        // reward.
        Json text = Json::Object();
        for (const ResourceCase& reward : bundle.ResourceCases) {
            for (const auto& [key, value] : ResourceCaseConverter::ToDictionary(reward))
                text.Set(key, value);
        }
        return text.Dump();
    }

    Inject<SignalBus> _signalBus;
    Inject<Services::IContextAnalytics> _context;
    Inject<Services::IAnalyticsService> _analytics;
    Inject<ProgressSystem::IBackgroundSystemProgress> _progress;
    Inject<IBackgroundSystemService> _service;
};

}

void BackgroundSystemInstaller::Install(Container& container) {
    InstallRule<BackgroundSystemRule>(container);
    InstallRule<BackgroundSystemController>(container);
    InstallRule<BackgroundSystemAnalyticsRule>(container);
    InstallSignalAsync<BackgroundSignals::PuzzleClaimed>(container);
    InstallSignalAsync<BackgroundSignals::BackgroundChanged>(container);
    InstallService<BackgroundSystemService>(container);
    InstallService<BackgroundSystemDebugService>(container);
    InstallService<BackgroundSystemConfigService>(container);
}

REGISTER_INSTALLER(MainScreen, BackgroundSystemInstaller);

}
