#pragma once

#include "core/views/view.h"
#include "runtime/container.h"
#include "runtime/event.h"

namespace Pelagrin {
class Node;
}

/// The buttons that lead into the default story and out of it again.
namespace Pelagrin::Game::Screens::Components {

/// The main screen's way into the story: locked until its level, with a dot while a repair can be paid.
class IGoStoryButtonView : public IView<> {
public:
    Event<> OnClick;

    virtual Handle<Node> Transform() const = 0;
    virtual void UpdateNotification(bool value) = 0;
    virtual void SetButtonState(bool isLocked) = 0;
    /// When something lands on it.
    virtual void AnimatePunchScale() = 0;
    virtual void AnimateUnlockAnimation() = 0;
};

/// The story screen's way back to the main screen.
class IGoMainScreenButtonView : public IView<> {
public:
    Event<> OnMainScreenButtonPressed;
};

/// The story screen's way to the roadmap of the default story.
class IGoStoryRoadmapButtonView : public IView<> {
public:
    Event<> OnRoadmapClicked;

    virtual void SetActive(bool value) = 0;
};

struct GoStoryButtonsInstaller {
    static void Install(Container& container);
};

}
