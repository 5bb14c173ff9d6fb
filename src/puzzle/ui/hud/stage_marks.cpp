/*
 * Shows progress through a level's stages as a row of marks, filling the next one whenever the
 * session reports a finished stage.
 */
#include "puzzle/ui/hud/stage_marks.h"

#include "runtime/collections.h"
#include "runtime/type_registry.h"

namespace Mahjong::UI {

REGISTER_TYPE(StageMarkUI);
REGISTER_TYPE(StageMarkView);

void StageMarkUI::MarkFinished() {
    _empty->SetActive(false);
    _finished->SetActive(true);
}

void StageMarkView::Initialize(int stagesCount) {
    // With no marks made, later `MarkComplete` calls only advance the index.
    if (stagesCount <= 1)
        return;
    for (int stage = 0; stage < stagesCount; ++stage)
        _marksList.push_back(_mark.Instantiate<StageMarkUI>(_root));
    // Fills the mark of the opening stage: of three marks, two are left for `OnStageDone`.
    MarkComplete();
}

void StageMarkView::MarkComplete() {
    if (_currentStage < Count(_marksList))
        _marksList[_currentStage]->MarkFinished();
    ++_currentStage;
}

StageMarksController::StageMarksController(int stages, Handle<IStageMarkView> view) : _view(std::move(view)) {
    _view->Initialize(stages);
}

Task<> StageMarksController::OnStageDone(Ref<StageResult> result, CancellationToken ct) {
    if (_view)
        _view->MarkComplete();
    return {};
}

}
