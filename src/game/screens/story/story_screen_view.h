#pragma once

#include "core/views/view.h"
#include "game/screens/core/screen_models.h"

namespace Pelagrin {
class Node;
}

namespace Pelagrin::Game::Screens {

/// The slots under which features put their parts of the story screen.
class IStoryScreenHolder : public virtual Object {
public:
    /// At the top edge.
    Handle<Node> ProgressBar;
    Handle<Node> RoadmapButton;
    Handle<Node> BackButton;
    /// The column of offer buttons.
    Handle<Node> OffersParent;
};

/// The heads-up layer over a story stage. Its parts slide in and out together, or the progress bar alone.
class IStoryScreenView : public IView<Core::StoryScreenModel>, public IStoryScreenHolder {
public:
    /// The whole screen, while the roadmap or the chapter reward covers it.
    virtual void ChangeActiveState(bool active) = 0;
    virtual void ChangeInteractableState(bool interactable) = 0;
};

}
