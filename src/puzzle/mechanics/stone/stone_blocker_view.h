/*
 * Joins the view that rides on a tile with the interface for damage, so that one object both
 * follows the tile and shows the hits.
 */
#pragma once

#include "puzzle/mechanics/views/blocker_view_base.h"

namespace Mahjong::Mechanics {

class StoneBlockerView : public BlockerViewBase, public IDamageBlockerView {
public:
    void Initialize(Handle<IChip> chip) override;
    void Play(EffectTypes effect) override;
    void GetDamage(int hp) override;
    void Dispose(DisposeArgs args) override;

private:
    BlockersSoundType TapSound() const override { return BlockersSoundType::StoneTap; }
    Task<> Land();
    Task<> Demolish(DisposeArgs args);

    /* Leaves the view for `_debris` when the stone breaks, so it can burst only once. */
    Handle<ParticleSystem> _breakParticle;
    Handle<ParticleSystem> _startParticle;
    Handle<ParticleSystem> _cracksParticle;
    /* `Initialize` shows this one and hides `_bigCracks`; the first hit swaps them. */
    Handle<Node> _smallCracks;
    Handle<Node> _bigCracks;
    FIELDS_AFTER(BlockerViewBase, _breakParticle, _startParticle, _cracksParticle, _smallCracks, _bigCracks);
};

}
