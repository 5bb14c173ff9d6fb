#pragma once

#include "core/views/view_factory.h"
#include "core/views/view_model.h"
#include "game/screens/story/story_screen_view.h"

namespace Pelagrin::Game::Screens {

/// Puts a widget under one of the story screen's slots; without the screen there is no widget.
template <class TView, Handle<Node> IStoryScreenHolder::* Slot>
class StoryScreenWidgetFactory : public Pelagrin::Core::ViewSystem::ViewFactory<TView> {
    Handle<Node> Parent() override {
        Handle<IStoryScreenView> screen = this->_viewModel->template GetView<IStoryScreenView>();
        return screen ? (*screen).*Slot : nullptr;
    }
};

}
