#pragma once

#include "runtime/object.h"

namespace Mahjong::API {
class ChipTypeSO;
}

namespace Pelagrin::Game::Features {

class IMahjongCollectService : public virtual Object {
public:
    /// The tile types that a running competition adds to every level.
    virtual std::vector<Ref<::Mahjong::API::ChipTypeSO>> GetChipTypes() const = 0;
};

}
