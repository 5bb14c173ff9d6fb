#pragma once

#include "puzzle/mechanics/mahjong_hook.h"

namespace Mahjong::Hooks {

/// The base of reactions that only watch for signs of the player, such as the advertisement bubble's.
class UserActivityHook : public Mechanics::MahjongHookBase {};

}
