#pragma once

#include "engine/scene/node.h"
#include "puzzle/api/level.h"
#include "puzzle/api/mahjong_const.h"
#include "puzzle/chip/transition.h"
#include "runtime/task.h"

namespace Mahjong::API {
class ChipTypeSO;
}

namespace Mahjong::Effects {
class ChipEffect;
}

namespace Mahjong::Chip {

/// The footprint by which a tile covers others.
struct ChipShape {
    Vec2 Size;
    Vec2 Offset;
    FIELDS(Size, Offset);

    Rect GetRect(Vec2 origin) const {
        return {origin.x + Offset.x - Size.x / 2, origin.y + Offset.y - Size.y / 2, Size.x, Size.y};
    }
};

struct DestroyArgs {
    /// The tile's number among those destroyed together. An animated face plays on one of every three.
    int Number = 0;
    bool AddDelay = false;
};

struct TapInfo {
    Handle<IChip> Chip;
    bool Blocked = false;
};

/// A tile. Hold it by `Handle`, which turns false when the tile goes back to its pool; subscriptions to the tile and
/// to its parts end then too. Where a tile may have gone, ask with `IsNull` or `IsOnField`.
class IChip : public virtual Object {
public:
    Event<Ref<ChipTypeSO>> OnTypeChanged;
    Event<bool> OnOverlapChanged;
    Event<Handle<IChip>> OnFieldChanged;
    Event<int> OnLayerChanged;
    Event<bool> OnHoverEffect;
    Event<Handle<IChip>> OnDestroyed;
    Event<TapInfo> OnClick;

    /// What triplets are matched by; empty before the deal.
    std::string Type;
    /// The name of the look that the tile shows.
    std::string ProxyType;
    CardGUID Guid;
    /// The tile's place on the field.
    Vec2 RootPosition;
    /// A blocker holds the tile: a tap is reported, but takes nothing.
    bool IsBlocked = false;
    /// The covering pass leaves the tile's covered state as it is.
    bool OverlapDisabled = false;
    /// The tile covers nothing and counts as free.
    bool IgnoreOverlap = false;
    /// A press neither swells nor raises the tile.
    bool HoverDisabled = false;

    virtual int Layer() const = 0;
    /// Moves the tile to that layer.
    virtual void PlaceOnLayer(int layer) = 0;
    /// Only draws the tile at that sorting order: `Layer` stays.
    virtual void SetLayer(int layer) = 0;
    virtual Vec2 Position() const = 0;
    virtual void SetPosition(Vec2 position) = 0;
    /// Whether a tile of a higher layer covers it.
    virtual bool Overlap() const = 0;
    virtual void SetOverlap(bool overlap) = 0;
    /// Changes only how the tile looks.
    virtual void SetFakeOverlap(bool overlap) = 0;
    virtual bool OnField() const = 0;
    virtual void SetOnField(bool onField) = 0;
    virtual bool Interactable() const = 0;
    virtual void SetInteractable(bool interactable) = 0;
    virtual bool TrailEnabled() const = 0;
    virtual void SetTrailEnabled(bool enabled) = 0;
    virtual API::AssignedType AssignedType() const = 0;
    virtual void SetAssignedType(const std::optional<API::AssignedType>& type) = 0;
    virtual Rect Shape() const = 0;
    virtual Chip::ChipShape ChipShape() const = 0;
    virtual Node& Root() const = 0;
    virtual ITransition& Transition() const = 0;
    /// How the tile flies in as its stage opens; known from the tile's making on, so that an opening asks no search.
    virtual Handle<Effects::ChipEffect> Effect() const = 0;
    virtual bool Disposed() const = 0;

    /// One of the tile's components, such as `ChipRenderer` or `MechanicsEffect`; empty when it has none. Each is
    /// looked for once and then remembered for as long as it lives, since every pass over the board asks for them.
    template <class T>
    Handle<T> Get() const {
        for (const FoundPart& part : _found) {
            if (part.Type == &typeid(T) && part.Part)
                return Handle<T>(static_cast<T*>(part.Typed));
        }
        const Handle<T> found = Root().GetComponent<T>();
        if (found) {
            std::erase_if(_found, [](const FoundPart& part) { return part.Type == &typeid(T); });
            // Lasting, since the tile's parts stay with it through its trips to the pool.
            _found.push_back({&typeid(T), Handle<Object>::Lasting(found.Get()), found.Get()});
        }
        return found;
    }

    /// Sets the look and `ProxyType`, not `Type`.
    virtual void SetType(const Ref<ChipTypeSO>& type) = 0;
    virtual void ClearType() = 0;
    /// Ends when the tile has landed, or its flight was cut short.
    virtual Task<> MoveToField(Vec2 position) = 0;
    virtual void RemoveFromField() = 0;
    /// The slot row has taken the tile in.
    virtual void CollectedActions() = 0;
    virtual void HoverExit() = 0;
    /// Sends the tile back to its pool.
    virtual void DestroyCard(DestroyArgs args = {}) = 0;

private:
    struct FoundPart {
        const std::type_info* Type;
        Handle<Object> Part;
        void* Typed;
    };
    mutable std::vector<FoundPart> _found;
};

using ChipList = std::vector<Handle<IChip>>;

/// A tile that has gone reads as disposed, off the field and without a type.
inline namespace ChipExtensions {

inline bool IsNull(Borrowed<IChip> chip) {
    return !chip || chip->Disposed();
}

inline bool NotNull(Borrowed<IChip> chip) {
    return !IsNull(chip);
}

inline bool IsOnField(Borrowed<IChip> chip) {
    return NotNull(chip) && chip->OnField();
}

inline std::string TypeOf(Borrowed<IChip> chip) {
    return chip ? chip->Type : std::string();
}

}

}
