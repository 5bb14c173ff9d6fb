#pragma once

namespace Mahjong::API::MahjongConst {

/// Keys of `SessionResult::CollectedEntity`.
namespace Rewards {
inline constexpr const char* MONEY = "money";
inline constexpr const char* MONEY_TEMP = "money_temp";
inline constexpr const char* MONEY_ADS = "money_ads";
inline constexpr const char* ENERGY = "energy";
inline constexpr const char* STAR_BOX = "start_box";
}

/// The types of the tiles that do something.
namespace Chips {
inline constexpr const char* FIREWORK = "Type 42";
inline constexpr const char* TIMER = "Type 41";
inline constexpr const char* COIN = "Type 24";
inline constexpr const char* FIRE_FLY = "FireFly";
}

/// Sorting orders: of the slot row, of a tile on its way there, and what a press adds to a tile's own.
namespace Layers {
inline constexpr int COLLECTOR = 100;
inline constexpr int FLYING = 120;
inline constexpr int HOLING = 120;
}

namespace Mechanics {
inline constexpr const char* NONE = "None";
inline constexpr const char* FROGS = "Frogs";
inline constexpr const char* BUBBLES = "Bubbles";
inline constexpr const char* FLOWERS = "Flowers";
inline constexpr const char* OWLS = "Owls";
inline constexpr const char* TILES = "Tiles";
inline constexpr const char* FRUITS = "Fruits";
}

}
