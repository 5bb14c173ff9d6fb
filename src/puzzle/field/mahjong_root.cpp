/*
 * Points the injected root at another root's nodes and camera.
 */
#include "puzzle/field/mahjong_root.h"

namespace Mahjong::Field {

REGISTER_TYPE(MahjongRoot);

void MahjongGlobalRoot::Set(IMahjongRoot& other) {
    _root = other.Root();
    _chipsRoot = other.ChipsRoot();
    _camera = other.Camera();
}

}
