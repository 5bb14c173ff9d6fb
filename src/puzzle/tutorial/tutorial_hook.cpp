/*
 * Runs the tutorials of a session's first stage in three steps that must come in order. The
 * session start stores the level and stage, the stage start requests the tutorials and locks the
 * UI if there are some, and stage readiness unlocks it, starts them and returns the popup's task.
 */
#include "puzzle/tutorial/tutorial_hook.h"

#include "puzzle/api/level.h"
#include "puzzle/api/progress.h"
#include "puzzle/api/register.h"
#include "puzzle/field/field_manager.h"
#include "puzzle/tutorial/new_element_popup.h"
#include "puzzle/ui/ui_manager.h"

namespace Mahjong::Tutorial {

Task<> TutorialHook::OnSessionStarted(Ref<SessionPayload> sessionPayload, CancellationToken ct) {
    _levelNumber = sessionPayload->GlobalIndex;
    _isTrial = sessionPayload->LevelData.IsTrial;
    const auto& stages = sessionPayload->MahjongLevel->Stages;
    if (sessionPayload->StartStage < Count(stages))
        _stage = stages[sessionPayload->StartStage];
    return {};
}

Task<> TutorialHook::OnStageStarted(Ref<StageResult> result, CancellationToken ct) {
    if (!Teaches(*result))
        return {};
    _tutorials = _request->Get<IMahjongTutorialRequest>()->Request(_levelNumber);
    if (!_tutorials.empty())
        _uiManager->SetInteractable(false);
    return {};
}

Task<> TutorialHook::OnStageReady(Ref<StageResult> result, CancellationToken ct) {
    if (!Teaches(*result))
        return {};
    // Comes before the test of Disabled, because the stage start locks the UI without looking at
    // that flag.
    _uiManager->SetInteractable(true);
    if (Disabled)
        return {};
    // A lesson shows the first move itself: a tap kept from the opening would be made before it starts.
    if (std::ranges::any_of(_tutorials, [this](const LevelTutorial& entry) { return !SkipTutorial(entry.Type); }))
        _fieldManager->Input().DropOpeningTap();
    // The task is not awaited, so the lessons run beside the popup. They mark their types as
    // viewed before their first wait, so the search below passes over those.
    ShowTutorials(std::exchange(_tutorials, {}), ct);
    return TryShowGenericTutorial(ct);
}

Task<> TutorialHook::ShowTutorials(std::vector<LevelTutorial> tutorials, CancellationToken ct) {
    // Filtering comes before the marking: entries may share a type, and marking the first would
    // otherwise make the second look already seen.
    std::erase_if(tutorials, [this](const LevelTutorial& entry) { return SkipTutorial(entry.Type); });
    std::map<int, std::vector<Ref<ITutorial>>> byOrder;
    for (const auto& [tutorial, type] : tutorials) {
        if (type)
            _mahjongProgress->MarkTutorialViewed(*type);
        byOrder[tutorial->Order()].push_back(tutorial);
    }

    // The map goes in ascending order: with orders 0, 0 and 2, the first two run together and the
    // third starts when both have ended.
    for (const auto& [order, group] : byOrder) {
        std::vector<Task<>> running;
        for (const Ref<ITutorial>& tutorial : group)
            running.push_back(tutorial->ShowTutorial(ct));
        co_await WhenAll(std::move(running));
    }
}

bool TutorialHook::SkipTutorial(std::optional<TutorialTypes> type) const {
    // A booster's button is locked at the start of its level, on a replay too, and only its tutorial opens it.
    return type && GetBoosters(*type).empty() && IsViewed(*type);
}

Task<> TutorialHook::TryShowGenericTutorial(CancellationToken ct) {
    const std::optional<TutorialTypes> element = FirstUnseenElement();
    if (!element)
        return {};
    // Marked before it is shown, so a popup cut short by cancellation does not come back.
    _mahjongProgress->MarkTutorialViewed(*element);
    return _uiManager->CreateWithController<UnlockNewElementController, IUnlockNewElementView>()->SetupTutorialElement(
        *element, std::move(ct));
}

std::optional<TutorialTypes> TutorialHook::FirstUnseenElement() const {
    for (const MechanicsTypes mechanic : _stage->MechanicsOptions.ActiveMechanics) {
        for (const TutorialTypes type : GetTutorials(mechanic)) {
            if (!IsViewed(type))
                return type;
        }
    }
    return std::nullopt;
}

bool TutorialHook::IsViewed(TutorialTypes type) const {
    return Contains(_mahjongProgress->ViewedTutorials(), type);
}

}
