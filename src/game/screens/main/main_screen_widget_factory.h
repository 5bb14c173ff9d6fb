#pragma once

#include "core/views/view_factory.h"
#include "core/views/view_model.h"
#include "game/screens/main/main_screen_view.h"

namespace Pelagrin::Game::Screens::Main {

/// Puts a widget under one of the main screen's anchors; without the screen there is no widget.
template <class TView, Handle<Node> IMainScreenHolder::* Anchor>
class MainScreenWidgetFactory : public ViewFactory<TView> {
    Handle<Node> Parent() override {
        Handle<IMainScreenView> screen = this->_viewModel->template GetView<IMainScreenView>();
        return screen ? (*screen).*Anchor : nullptr;
    }
};

}
