#include "puzzle/builder/field_factory.h"

namespace Mahjong::Builder {

namespace {

/// The frame that shows the tiles sets the stage up too, and draws them all for the first time.
constexpr std::chrono::milliseconds PlacingPerFrame{2};
/// Where the share is counted: about what the window places in a frame.
constexpr int TilesPerFrame = 100;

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

Handle<IChip> FieldFactory::CreateChip(const ChipLocation& location, Vec2 offset, bool shown) {
    const Vec2 position = offset + location.Position;
    const Handle<IChip> chip = _chipFactory->Create(position, *_root->ChipsRoot(), shown);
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
    for (const Handle<IChip>& chip : std::exchange(_rented, {}))
        _pool->Return(chip);
}

}
