#pragma once

#include "core/data/story_types.h"
#include "runtime/cancellation.h"
#include "runtime/event.h"
#include "runtime/object.h"
#include "runtime/task.h"

namespace Pelagrin::Game::Features::Story {

/// The price marks over a building stage's broken places, one per repair on offer.
class IMarksController : public virtual Object {
public:
    /// After a bought repair that did not finish the quest, right after the marks were rebuilt.
    Event<> OnMarksCreatedAfterRepairExecute;

    /// Rebuilds the marks; every tap on them runs with `ct`.
    virtual Task<> MakeButtons(Core::Data::StageType stageType, CancellationToken ct, bool enabledOnStart) = 0;
    /// Shows or hides the marks there are, with their animations.
    virtual Task<> SetActiveMarks(bool isActive) = 0;
    /// Destroys the marks there are.
    virtual void CloseMarks() = 0;
};

}
