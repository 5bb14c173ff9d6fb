#pragma once

#include "engine/scene/node.h"
#include "runtime/event.h"

namespace Mahjong::Game {

/// One point for each slot that the row can have, from the left.
using SlotPoints = std::vector<Handle<Node>>;

/// Whatever follows the slot row's size: its model, its view and the creatures on it.
class ISlots : public virtual Object {
public:
    static constexpr int DEFAULT = 7;
    static constexpr int MAX = 10;

    virtual const SlotPoints& Points() const = 0;
    virtual void SetPoints(const SlotPoints& points) = 0;
    /// The slots in use.
    virtual int Count() const = 0;
    virtual void Initialize(int count) = 0;
    /// At the right end.
    virtual void AddSlot() = 0;
    virtual void RemoveSlot() = 0;
};

/// The row as a whole: what it is told, it tells all of the above.
class ISlotsHandler : public virtual ISlots {
public:
    /// With the new `Count`.
    Event<int> OnSizeChanged;
};

class ISlotsView : public virtual ISlots {
public:
    /// The tray's upper left corner, on the screen.
    virtual Vec2 GetSlotsUpLeftBound() const = 0;
};

}

namespace Mahjong {
using Game::ISlots;
using Game::ISlotsHandler;
using Game::ISlotsView;
using Game::SlotPoints;
}
