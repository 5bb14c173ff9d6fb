/*
 * Supplies the chip types of a running competition by asking the event's chips provider on every
 * call; nothing is cached, so a change of competition shows at the next call.
 */
#pragma once

#include "game/features/events/competition_event_rule.h"
#include "runtime/inject.h"

namespace Pelagrin::Game::Features {

class IMahjongCollectService : public virtual Object {
public:
    /// The tile types that a running competition adds to every level.
    virtual std::vector<Ref<::Mahjong::API::ChipTypeSO>> GetChipTypes() const = 0;
};

class MahjongCollectService final : public IMahjongCollectService {
public:
    std::vector<Ref<::Mahjong::API::ChipTypeSO>> GetChipTypes() const override {
        return _chipsProvider->GetOverridableTypes();
    }

private:
    Inject<Events::ICompetitionEventChipsProvider> _chipsProvider;
};

}
