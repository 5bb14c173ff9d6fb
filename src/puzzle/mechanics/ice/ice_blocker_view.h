/*
 * Declares the ice view, whose parts each carry their own throw and a flag that says whether they
 * have broken off.
 */
#pragma once

#include "puzzle/mechanics/views/blocker_view_base.h"
#include "puzzle/mechanics/views/shine_views.h"

namespace Mahjong::Mechanics {

class IceBlockerView : public BlockerViewBase, public IDamageBlockerView {
public:
    struct Part : ThrownPart {
        // Set by `BreakPart` and not reset there, so a part breaks once.
        bool Activated = false;
        FIELDS_AFTER(ThrownPart, Activated);
    };

    void Play(EffectTypes effect) override;
    void GetDamage(int hp) override;
    void Dispose(DisposeArgs args) override;

private:
    BlockersSoundType TapSound() const override { return BlockersSoundType::IceTap; }
    void UpdateLayer(int layer) override;
    void BreakPart(Part& part);

    /// In the order they break. All after the second break when the blocker goes.
    std::vector<Part> parts;
    Curve scaleCurve;
    float flyTime = 0.6f;
    float gravity = 0;
    // Upper limit of the random wait before a part falls, so that parts broken together do not
    // drop as one.
    float maxDelay = 0;
    Handle<GlideShineView> shineView;
    FIELDS_AFTER(BlockerViewBase, parts, scaleCurve, flyTime, gravity, maxDelay, shineView);
};

}
