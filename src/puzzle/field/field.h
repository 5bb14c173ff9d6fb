#pragma once

#include "puzzle/chip/chip.h"

namespace Mahjong::API {
class ChipsTypesCollection;
}

namespace Mahjong::Field {

/// The tiles of the stage being played.
class IField : public virtual Object {
public:
    Ref<ChipsTypesCollection> ChipsTypes;

    /// The live list, highest layer first after a covering pass. Tiles in the slot row are still in it.
    /// Copy it before a loop that may remove tiles or run a pass.
    virtual ChipList& Chips() = 0;
    virtual Handle<IChip> GetChipByGuid(const CardGUID& guid) const = 0;
    virtual void RemoveChip(const Handle<IChip>& chip) = 0;
    virtual void AddChip(const Handle<IChip>& chip) = 0;
};

class FieldInstance : public IField, public virtual IDisposable {
public:
    FieldInstance(Handle<Node> root, ChipList chips) : _root(std::move(root)), _chips(std::move(chips)) {}
    /// A field over the tiles that are already under the node.
    static Ref<FieldInstance> FindExisting(Node& root);

    Handle<Node> Root() const { return _root; }
    ChipList& Chips() override { return _chips; }
    Handle<IChip> GetChipByGuid(const CardGUID& guid) const override;
    void RemoveChip(const Handle<IChip>& chip) override { RemoveFirst(_chips, chip); }
    void AddChip(const Handle<IChip>& chip) override { _chips.push_back(chip); }

    LevelData Save() const;
    /// Lists again the active tiles under the root, in hierarchy order: after a tool added or removed some.
    void Resync();
    /// Quietly, every tile under the root goes at once and the list is emptied; otherwise each plays its own end and
    /// stays listed.
    void DestroyAll(bool destroyQuiet = true);
    /// Destroys every listed tile.
    void Dispose() override;

private:
    Handle<Node> _root;
    ChipList _chips;
};

inline namespace FieldUtils {

ChipList GetChipsOnLayer(IField& field, int layer);
/// Those that have no type yet.
ChipList GetFreeChipsOnLayer(IField& field, int layer);
ChipList GetFieldChips(IField& field);
ChipList GetNonFieldChips(IField& field);

}

}

namespace Mahjong {
using namespace Field;
}
