#pragma once

#include "game/screens/story/story_progress_bar.h"
#include "game/screens/story/story_screen_widget_factory.h"

namespace Pelagrin::Game::Features::Story::Roadmap {

/// Puts the story's progress bar into the story screen's top slot, so that it slides in and out, fades and goes with
/// the screen. Without a story screen it makes no bar, and the show ends at once.
class StoryRoadmapProgressBarFactory final
    : public Screens::StoryScreenWidgetFactory<Screens::IStoryProgressBarView,
                                               &Screens::IStoryScreenHolder::ProgressBar> {};

}
