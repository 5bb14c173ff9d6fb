#pragma once

#include "engine/scene/component.h"
#include "puzzle/api/hooks.h"

namespace Mahjong::API {

/// A hook that lives on a scene object. The session binds every one that it finds in the puzzle's scene.
class APIHookBaseMono : public Component, public APIHookBase {};

}
