#include "puzzle/builder/field_factory.h"

#include "engine/ui/canvas.h"

namespace Mahjong::Builder {

namespace {

/// The tiles wake, the stage is set up on them and they are first drawn in frames of their own after these.
constexpr std::chrono::milliseconds PlacingPerFrame{2};
/// Where the share is counted: about what the window places in a frame.
constexpr int TilesPerFrame = 100;

/// Until its stage is set up and its opening takes it away, a tile waits unseen, and no tap reaches it.
void Veil(const IChip& chip, bool veiled) {
    CanvasGroup& group = *chip.Root().GetComponent<CanvasGroup>();
    group.Alpha = veiled ? 0.f : 1.f;
    group.BlocksTaps = !veiled;
}

}

Ref<FieldInstance> FieldFactory::Create(const LevelData& levelData, Vec2 offset) {
    ChipList chips;
    for (const ChipLocation& location : levelData.chipsLocations)
        chips.push_back(CreateChip(location, offset, true));
    return Make<FieldInstance>(_root->ChipsRoot(), std::move(chips));
}

// Switched off, a tile is neither drawn nor woken: its parts start when it is shown.
Task<Ref<FieldInstance>> FieldFactory::CreateHidden(LevelData levelData, Vec2 offset, CancellationToken ct) {
    ChipList chips;
    FrameShare share(PlacingPerFrame, TilesPerFrame);
    for (const ChipLocation& location : levelData.chipsLocations) {
        if (share.IsOver()) {
            co_await NextFrame(ct);
            share.Renew();
        }
        chips.push_back(CreateChip(location, offset, false));
    }
    co_return Make<FieldInstance>(_root->ChipsRoot(), std::move(chips));
}

void FieldFactory::Show(FieldInstance& field) {
    for (const Handle<IChip>& chip : field.Chips()) {
        if (chip)
            chip->Root().SetActive(true);
    }
}

void FieldFactory::Reveal(FieldInstance& field) {
    for (const Handle<IChip>& chip : field.Chips()) {
        if (chip)
            Veil(*chip, false);
    }
}

Handle<IChip> FieldFactory::CreateChip(const ChipLocation& location, Vec2 offset, bool shown) {
    const Vec2 position = offset + location.Position;
    const Handle<IChip> chip = _chipFactory->Create(position, *_root->ChipsRoot(), shown);
    // A tile of a session that ended while its field was being built comes back from the pool veiled.
    Veil(*chip, !shown);
    chip->RootPosition = position;
    chip->PlaceOnLayer(location.Layer);
    chip->SetAssignedType(location.AssignedType);
    chip->Guid = location.CardGuid;
    return chip;
}

Handle<IChip> ChipPoolFactory::Create(Vec2 position, Node& parent, bool shown) {
    return _rented.emplace_back(_pool->Rent({.Parent = &parent, .Position = Vec3(position, 0), .ActiveSelf = shown}));
}

void ChipPoolFactory::Dispose() {
    // The last rented first: each is then found at the end of the pool's lists and of its parent's children.
    const ChipList rented = std::exchange(_rented, {});
    for (const Handle<IChip>& chip : std::ranges::reverse_view(rented))
        _pool->Return(chip);
}

}
