#include "game/features/story/pages/cinematic_gameplay.h"
#include "runtime/format.h"

#include "core/data/remote/story_config.h"
#include "core/data/roadmap.h"
#include "core/logging/log.h"
#include "core/services/norva_config_service.h"
#include "engine/scene/scenes.h"
#include "game/features/progress_system/story_progress.h"
#include "game/features/story/pages/qte_page.h"
#include "game/features/story/pages/story_component.h"
#include "game/features/story/pages/story_control_panel.h"
#include "game/features/story/pages/story_pages.h"
#include "game/features/story/story_helper_service.h"
#include "game/services/analytics/journey_analytic_service.h"
#include "kits/tell_again/restore_service.h"

namespace Pelagrin::Game::Features::Story {

using Vantrel::Storyteller::PageData;
using Vantrel::Storyteller::Cutscene::CutscenePageData;

REGISTER_STAGE_GAMEPLAY(Cinematic, CinematicGameplay);

namespace {

/// What the story is doing while a page of that kind plays; none for kinds that set nothing.
std::optional<CurrentStoryState> StateOf(const PageData& page) {
    if (dynamic_cast<const QTEPageData*>(&page))
        return CurrentStoryState::PlayingQte;
    if (dynamic_cast<const AddressableCutsceneData*>(&page) || dynamic_cast<const CutscenePageData*>(&page))
        return CurrentStoryState::PlayingCinematic;
    if (dynamic_cast<const TitlePageData*>(&page))
        return CurrentStoryState::WaitingSpecialInput;
    if (dynamic_cast<const CheckpointPageData*>(&page))
        return CurrentStoryState::None;
    return std::nullopt;
}

}

Handle<StoryComponent> CinematicGameplay::FindStoryComponent(const std::string& stageId) {
    for (const Ref<Node>& root : Scenes::Roots()) {
        const Handle<StoryComponent> story = root->GetComponent<StoryComponent>();
        if (story && story->StageID() == stageId)
            return story;
    }
    return nullptr;
}

bool CinematicGameplay::CanSkip(const Core::Data::Stage& stage) const {
    if (!stage.CanSkip)
        return false;
    if (_norvaConfigService && !_norvaConfigService->GetStoryConfig().IsCinematicSkipEnabled)
        return false;
    return !(_storyRoadmapProgressProvider && _storyRoadmapProgressProvider->GetIsLastStageInChapter(stage.Id));
}

void CinematicGameplay::FollowPage(PageData& page) {
    // A cutscene after a title or a quick-time event plays as a cinematic again, so that skip and rewind return.
    if (!_storyHelperService)
        return;
    const std::optional<CurrentStoryState> state = StateOf(page);
    if (state == CurrentStoryState::PlayingCinematic && _storyHelperService->CurrentState() != *state)
        _storyHelperService->SetCurrentState(*state);
}

Task<> CinematicGameplay::Play(Ref<Core::Data::Stage> stage, CancellationToken ct) {
    const Handle<StoryComponent> story = FindStoryComponent(stage->Id);
    if (!story)
        throw std::runtime_error(
            Format("The scene \"{0}\" has no story for the stage \"{1}\"", Scenes::ActiveName(), stage->Id));
    CheckStageCharacters();
    CancellationSource attempt(ct);
    if (_journeyAnalyticService)
        _journeyAnalyticService->SendCinematicStartedEvent(story->StageID());
    const Ref<Vantrel::Storyteller::StoryData> data = story->StoryData();
    if (_storyHelperService) {
        if (const Ref<PageData> first = data->StartingPage())
            if (const std::optional<CurrentStoryState> state = StateOf(*first))
                _storyHelperService->SetCurrentState(*state);
    }
    const bool canSkip = CanSkip(*stage);
    const bool racesSkip = canSkip && _controlPanelRule && _controlPanelRule->IsInitialized();
    if (_controlPanelRule)
        _controlPanelRule->SetSkipAvailable(canSkip);

    Subscription pages = _gameplay->PageStarted.Subscribe(this, &CinematicGameplay::FollowPage);
    Task<> walk = _gameplay->Play(data, nullptr, false, attempt.Token());
    bool skipped = false;
    if (racesSkip) {
        // The skip button is the stage's: its wait ends with the stage, however the stage ends.
        CancellationSource race(ct);
        const Finally endRace([race] { race.Cancel(); });
        skipped = co_await WhenAny(walk, _controlPanelRule->WaitForSkip(race.Token())) == 1;
        if (skipped)
            attempt.Cancel();
    } else {
        co_await WhenAny(walk);
    }
    pages.Dispose();
    // After a skip the story has nothing more to say; otherwise its failure or cancellation is the stage's.
    if (!skipped)
        walk.Result();
    ct.ThrowIfCancelled();
    if (_restoreService && !stage->SceneName.empty())
        _restoreService->Store(stage->SceneName, {}, ct);
    else if (stage->SceneName.empty())
        Log::Story::Error("The stage \"{0}\" names no scene to store", stage->Id);
}

}
