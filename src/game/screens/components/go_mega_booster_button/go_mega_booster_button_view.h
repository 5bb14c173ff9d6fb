#pragma once

#include "core/views/view.h"
#include "engine/scene/node.h"
#include "runtime/enums.h"

namespace Pelagrin::Game::Screens::Components {

ENUM(ButtonStage, unavailable = 0, partsCollecting = 1, streakCollecting = 2, activate = 3);

/// The main screen's mega booster button: locked, collecting parts, collecting the streak, or active.
class IGoMegaBoosterButtonView : public IView<> {
public:
    Event<> OnClick;

    virtual Handle<Node> SceneObject() = 0;
    virtual void Setup(ButtonStage buttonStage, std::string text, bool showNotify) = 0;
    virtual Task<> DoPunchScale() = 0;
};

struct GoMegaBoosterButtonInstaller {
    static void Install(Container& container);
};

}
