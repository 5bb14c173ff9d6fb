/*
 * Fills a picture once, when the component is created: the chips that a continue would lift are
 * matched by index with the scene's nodes.
 */
#include "puzzle/ui/info_blocks/returned_tiles_block.h"

#include "engine/ui/graphic.h"
#include "puzzle/chip/chip_renderer.h"
#include "puzzle/game/chip_collector.h"
#include "puzzle/game/field_discharge.h"
#include "runtime/type_registry.h"

namespace Mahjong::UI {

REGISTER_TYPE(ReturnedTilesBlock);

void ReturnedTilesBlock::WhenCreated() {
    if (!_chipCollector || !_fieldDischarge)
        return;
    // The same choice as the boomerang's when the continue is bought.
    const std::vector<Game::ChipInfo> lifted = _chipCollector->GetLastInHand(_fieldDischarge->FreePlacesCheck());
    // With three tiles and two lifted chips, indexes 0 and 1 show and index 2 is hidden with its
    // arrow.
    for (size_t index = 0; index < _tiles.size(); ++index) {
        const bool shown = index < lifted.size() && Chip::NotNull(lifted[index].Chip);
        _tiles[index]->SetActive(shown);
        if (index < _arrows.size())
            _arrows[index]->SetActive(shown);
        // The lists may differ in length, so a tile without a face entry still shows.
        if (!shown || index >= _faces.size())
            continue;
        if (const Handle<Chip::ChipRenderer> renderer = lifted[index].Chip->Get<Chip::ChipRenderer>())
            _faces[index]->Sprite = renderer->FaceSpriteRenderer().Sprite;
    }
}

}
