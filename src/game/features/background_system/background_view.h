#pragma once

#include "runtime/task.h"

namespace Pelagrin {
class Camera;
class Node;
}

namespace Pelagrin::Core::Services {
class ILocalization;
}

namespace Pelagrin::Game::Features::BackgroundSystem {

/// The picture behind the main screen, with a slot for each of its pieces. It lives in the project camera's world.
/// Slots are numbered from 1.
class IBackgroundSystemView : public virtual IDisposable {
public:
    /// Sees the picture alone, for capturing it.
    virtual Handle<Camera> RenderCamera() const = 0;
    virtual Handle<Node> PuzzleFlyStartPoint() const = 0;
    /// Shows the first `count` pieces in place of their slots.
    virtual void UpdatePuzzles(int count) = 0;
    virtual void SetupPuzzleText(const std::vector<int>& levels, const Core::Services::ILocalization& localization) = 0;
    /// Shows every piece, or every empty slot.
    virtual void EnablePuzzles(bool enabled) = 0;
    virtual void SetActive(bool active) = 0;
    /// For a slot that does not exist, this logs an error and answers the fly start point.
    virtual Handle<Node> GetCurrentPuzzlePosition(int slot) const = 0;
    /// Whether the picture has that slot (1 and up): the one shown may still be the last while the progress names the
    /// next.
    virtual bool HasPuzzleSlot(int slot) const = 0;
    /// Reveals the piece through a mask that grows from its slot.
    virtual Task<> ShowPuzzlePiece(int slot) = 0;
};

}
