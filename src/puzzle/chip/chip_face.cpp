/*
 * Ties a moving face to its tile's renderer, so that sorting order, cover and field changes reach
 * it without the tile knowing the kind of face.
 */
#include "puzzle/chip/chip_face.h"

#include "core/sound/sound_service.h"
#include "puzzle/chip/chip_renderer.h"

namespace Mahjong::Chip {

void ChipFaceAnimated::Initialize(ChipRenderer& chipRenderer,
                                  Ref<Core::SoundSystem::IMechanicsSoundService> soundService) {
    // Lets Initialize run again without each event arriving twice.
    EndSubscriptions();
    SoundService = std::move(soundService);
    _renderer = &chipRenderer;
    chipRenderer.OnLayerChanged.Subscribe(this, &ChipFaceAnimated::UpdateLayer);
    chipRenderer.OnOverlapChanged.Subscribe(this, &ChipFaceAnimated::OnOverlapChanged);
    chipRenderer.OnFieldChanged.Subscribe(this, &ChipFaceAnimated::OnFieldChanged);
    // Subscriptions tell only of later changes, so the present layer and cover are applied by
    // hand.
    UpdateLayer(chipRenderer.Layer());
    OnOverlapChanged(chipRenderer.Overlap());
}

void ChipFaceAnimated::SetColor(Color color) {
    for (const Handle<SpriteRenderer>& sprite : GetComponentsInChildren<SpriteRenderer>(Search::All))
        sprite->Color = color;
}

void ChipFaceAnimated::UpdateLayer(int layer) {
    for (const Handle<Renderer>& renderer : GetComponentsInChildren<Renderer>(Search::All))
        renderer->SortingOrder = layer;
}

// The part moves up beside the renderer's node and keeps its place in the world.
void ChipFaceAnimated::Detach(Node& part) const {
    part.SetParent(_renderer->GetNode().Parent(), Keep::World);
}

}
