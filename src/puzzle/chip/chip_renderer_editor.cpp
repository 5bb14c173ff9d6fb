#include "puzzle/chip/chip_renderer.h"

#include "puzzle/api/chip_types.h"

namespace Mahjong::Chip {

void ChipRenderer::SetEditorColor(Color color) {
    // A fade under way would carry the tile back to its game colour.
    _fade.reset();
    ToggleVisibilityEditor(true);
    SetColor(color);
}

void ChipRenderer::ToggleVisibilityEditor(bool value) {
    for (const Handle<SpriteRenderer>& part : {_chipChamfer, _chipFace, _faceImage})
        part->SetEnabled(value);
}

void ChipRenderer::SetEditorType(const Ref<ChipTypeSO>& type) {
    if (type && type->sprite && _faceImage)
        _faceImage->Sprite = type->sprite;
}

}
