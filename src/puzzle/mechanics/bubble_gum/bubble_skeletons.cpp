/*
 * Keeps the gum in step with its tiles. Each single skeleton copies the tiles' positions and
 * rotations to its bones in every late update, and the multi skeleton passes layer and covering on
 * to all its singles and throws off the splashes.
 */
#include "puzzle/mechanics/bubble_gum/bubble_skeletons.h"

#include "puzzle/chip/chip_renderer.h"

namespace Mahjong::Mechanics {

REGISTER_TYPE(BubbleSkeletonSingle);
REGISTER_TYPE(BubbleSkeletonMulti);

void BubbleSkeletonSingle::LateUpdate() {
    // Runs to the shorter of the two lists, so there is nothing to move before RunBones has
    // supplied tiles.
    for (int i = 0; i < std::min(Count(_chips), Count(_bones)); ++i) {
        if (!_chips[i])
            continue;
        _bones[i].Transform->SetPosition(_chips[i]->Root().Position() + _bones[i].Offset);
        _bones[i].Transform->SetLocalRotation(_chips[i]->Root().LocalRotation());
    }
    // Comes after the bones have moved, so that the skeleton takes up their new places.
    _skeleton->Refresh();
}

void BubbleSkeletonMulti::Setup(const ChipList& chips) {
    SetVisible(true);
    for (const Handle<BubbleSkeletonSingle>& skeleton : _skeletons)
        skeleton->RunBones(chips);
    for (const Handle<IChip>& chip : chips)
        chip->Get<ChipRenderer>()->OnRenderingChanged.Subscribe(this, &BubbleSkeletonMulti::OnRenderingChanged);
}

void BubbleSkeletonMulti::UpdateLayer(int layer) {
    for (const Handle<BubbleSkeletonSingle>& skeleton : _skeletons)
        skeleton->Overlap().UpdateLayer(layer);
}

void BubbleSkeletonMulti::UpdateOverlap(bool overlap) {
    for (const Handle<BubbleSkeletonSingle>& skeleton : _skeletons) {
        // Both tiles of a pair report here, so a value that is already shown is not applied again.
        if (skeleton->Overlap().Overlap() != overlap)
            skeleton->Overlap().UpdateOverlap(overlap);
    }
}

void BubbleSkeletonMulti::Burst() {
    // A collect and the animated disposal after it both end up here. The list is emptied on the
    // first call, so the second throws nothing.
    for (const Handle<ParticleSystem>& splashes : std::exchange(_particles, {}))
        _debris->Burst(splashes->GetNode(), FlyingPieceOrder);
}

}
