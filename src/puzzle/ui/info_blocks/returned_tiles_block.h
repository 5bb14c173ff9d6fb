#pragma once

#include "engine/scene/component.h"
#include "puzzle/ui/fwd.h"

namespace Mahjong::Game {
class FieldDischarge;
}

namespace Mahjong::UI {

/// The picture of a continue: the tiles that it will lift out of the tray, with their own faces, left to right.
/// A tile that the return places have no room for is left out. Outside a puzzle it keeps the faces it was drawn with.
class ReturnedTilesBlock final : public Component {
private:
    void WhenCreated() override;

    /// One for each tile that a continue can lift, each with the face to show on it.
    std::vector<Handle<Node>> _tiles;
    std::vector<Handle<Image>> _faces;
    /// What points each tile up; hidden with its tile.
    std::vector<Handle<Node>> _arrows;

    InjectOptional<Game::IChipCollector> _chipCollector;
    InjectOptional<Game::FieldDischarge> _fieldDischarge;

    FIELDS(_tiles, _faces, _arrows);
};

}
