#pragma once

#include "core/views/view.h"
#include "game/screens/core/screen_models.h"

#include <optional>

namespace Pelagrin {
class CanvasGroup;
class Node;
}

namespace Pelagrin::Game::Screens::Main {

/// The anchors under which features put their widgets, and the switches of those that slide with the screen.
class IMainScreenHolder : public virtual Object {
public:
    Handle<Node> EventsLayout;
    Handle<Node> OffersLayout;
    Handle<Node> PlayButton;
    Handle<Node> StoryButton;
    Handle<Node> SoloBasicEvent;
    Handle<Node> MegaBoosterButton;
    Handle<Node> BubbleAdsButton;
    Handle<Node> LoaderLayout;
    Handle<Node> StorySpecialButton;

    Handle<CanvasGroup> EventsLayoutCanvasGroup;
    Handle<CanvasGroup> OffersLayoutCanvasGroup;
    Handle<CanvasGroup> PlayButtonCanvasGroup;
    Handle<CanvasGroup> StoryButtonCanvasGroup;
    Handle<CanvasGroup> MegaBoosterButtonCanvasGroup;
    Handle<CanvasGroup> SoloBasicEventCanvasGroup;
    Handle<CanvasGroup> BubbleAdsButtonCanvasGroup;
    Handle<CanvasGroup> StorySpecialButtonCanvasGroup;
};

/// The hub between levels. It outlives puzzles, hidden, with all its widgets.
class IMainScreenView : public IView<Core::MainScreenModel>, public IMainScreenHolder {
public:
    virtual void ChangeInteractableState(bool interactable) = 0;

    /// The first making of the features' parts under this screen, once it has begun.
    std::optional<Task<>> PartsMade;
};

}
