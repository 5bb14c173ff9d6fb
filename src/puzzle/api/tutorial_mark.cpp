/*
 * Looks up a scene's mark by ID once, when the controller is built, and later switches that mark's
 * node on or off.
 */
#include "puzzle/api/tutorial_mark.h"

#include "engine/scene/scenes.h"

namespace Mahjong::API {

REGISTER_TYPE(TutorialMark);

TutorialMarkController::TutorialMarkController(std::string_view targetName) {
    for (const Handle<TutorialMark>& mark : Scenes::FindAll<TutorialMark>(Search::All)) {
        // With duplicate IDs the first mark found wins; with none the handle stays empty.
        if (mark->ID == targetName) {
            _currentMark = mark;
            return;
        }
    }
}

void TutorialMarkController::SetActive(bool enable) const {
    if (_currentMark)
        _currentMark->GetNode().SetActive(enable);
}

}
