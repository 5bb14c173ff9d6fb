/*
 * Starts the waits of those items that name the given booster, and joins them into one task.
 */
#include "puzzle/mechanics/booster_awaiter.h"

namespace Mahjong::Mechanics {

Task<> BoosterAwaiterService::Wait(BoosterType boosterType) {
    std::vector<Task<>> waits;
    for (const Ref<IBoosterAwaiterItem>& item : _items) {
        if (Contains(item->BoosterTypes(), boosterType))
            waits.push_back(item->Wait());
    }
    return WhenAll(std::move(waits));
}

}
