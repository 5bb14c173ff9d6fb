#pragma once

#include "kits/bubbles/speech.h"
#include "runtime/container.h"
#include "runtime/object.h"
#include "runtime/task.h"
#include "runtime/type_name.h"

#include <vector>

namespace Pelagrin::Core::ViewSystem {
class ITitleView;
}

namespace Vantrel::Qte {
class IQtePlayer;
class IQteView;
}

namespace Pelagrin::Game::Features::Story {

class IReadingPauseUI;
class ISkipEffectView;
class IDecorationPanel;
class IQuestMarks;
class IStoryControlPanelView;
struct ButtonAnchors;

/// Makes the views that the story's stages and pages put over a scene, each from the template that the story's view
/// configuration names for it.
class IStoryViewFactory : public Components::Bubbles::IBubbleViewFactory {
public:
    virtual Task<Ref<Vantrel::Qte::IQteView>> MakeQteInput(Ref<Vantrel::Qte::IQtePlayer> player) = 0;
    virtual Task<Ref<IReadingPauseUI>> MakeReadingPauseUI() = 0;
    virtual Task<Ref<ISkipEffectView>> MakeSkipOverlay() = 0;
    virtual Task<Ref<IDecorationPanel>> MakeDecorationPanel() = 0;
    /// For the title page of the given type; none when the configuration has no title for it.
    virtual Task<Ref<Core::ViewSystem::ITitleView>> MakeTitle(TypeId type) = 0;
    /// The marks view, with one place per anchor.
    virtual Task<Ref<IQuestMarks>> MakeQuestMark(std::vector<ButtonAnchors> anchors) = 0;
    virtual Task<Ref<IStoryControlPanelView>> MakePlayerStoryControlPanel() = 0;
};

/// Finds the story's view factory when a page first needs it, so that pages made before it is bound still find it.
class StoryViews final : public Object {
public:
    explicit StoryViews(Handle<Container> container) : _container(std::move(container)) {}
    /// Throws when nothing makes the story's views.
    Ref<IStoryViewFactory> Get() const;

private:
    Handle<Container> _container;
};

}
