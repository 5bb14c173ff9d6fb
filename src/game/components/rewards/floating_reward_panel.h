#pragma once

#include "core/resource_system/resource_case.h"
#include "core/views/view.h"

namespace Pelagrin::Game::Components {

class FloatingRewardInput final : public Object {
public:
    explicit FloatingRewardInput(Core::ResourceSystem::ResourceBundle resources) : Resources(std::move(resources)) {}

    const Core::ResourceSystem::ResourceBundle Resources;
};

/// Floats every reward of a bundle over the middle of the screen. Its show ends when the last has gone.
class IFloatingRewardPanelView : public IView<FloatingRewardInput> {};

}
