/*
 * Declares the grass view, which keeps its leaves in parts and breaks them in list order, through
 * damage or disposal.
 */
#pragma once

#include "puzzle/mechanics/grass/grass_pieces.h"
#include "puzzle/mechanics/views/blocker_view_base.h"

namespace Mahjong::Mechanics {

/// Groups of leaves and flowers. Each hit breaks the next group.
class GrassBlockerView : public BlockerViewBase, public IDamageBlockerView {
public:
    struct Part {
        Handle<Node> origin;
        FIELDS(origin);

        // Filled by Initialize from the leaves under `origin`; the handles stay here after the
        // part breaks.
        std::vector<Handle<LeafBase>> Pieces;
        // Goes from false to true once, and takes the part out of IntactPieces.
        bool Demolished = false;
    };

    void Initialize(Handle<IChip> chip) override;
    void Play(EffectTypes effect) override;
    void GetDamage(int hp) override;
    void Dispose(DisposeArgs args) override;

private:
    BlockersSoundType TapSound() const override { return BlockersSoundType::GrassTap; }
    void BlockedAnimation(Handle<IChip> chip) override;

    std::vector<Handle<LeafBase>> IntactPieces() const;
    /// Answers whether there was one left.
    bool BreakNextPart();
    Task<> Rustle();

    std::vector<Part> parts;
    FIELDS_AFTER(BlockerViewBase, parts);
};

}
