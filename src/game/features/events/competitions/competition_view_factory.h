#pragma once

#include "game/features/events/competition_kinds.h"
#include "game/features/progress_system/event_progress.h"
#include "runtime/inject.h"

namespace Pelagrin::Game::Features::Events {

/// Makes a competition's view from the template that the tracked kind's record names for it; a kind that names none
/// takes the listed one.
template <class TFactory, Template CompetitionKind::* Look>
class KindViewFactory : public TFactory {
protected:
    Template Source() override {
        const CompetitionKind* kind = _kinds->Find(_progress->GetEventType());
        return kind && kind->*Look ? kind->*Look : TFactory::Source();
    }

private:
    Inject<CompetitionKinds> _kinds;
    Inject<ProgressSystem::ICompetitionEventProgress> _progress;
};

}
