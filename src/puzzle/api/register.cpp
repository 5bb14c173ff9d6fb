/*
 * Looks up factories by exact type, turning a missing entry or a thrown `std::exception` into a
 * logged error and a null.
 */
#include "puzzle/api/register.h"

#include "core/logging/log.h"

namespace Mahjong::API {

Ref<Object> MahjongDependencyManager::ResolveType(TypeId type) {
    try {
        auto entry = _dependency.find(type);
        if (entry == _dependency.end())
            throw std::out_of_range("nothing is registered");
        // Runs a copy, since a factory may replace or clear its own entry while running.
        return std::function(entry->second)();
    } catch (const std::exception& error) {
        Log::Mahjong::Error("Can't get object of type {0}, error: {1}", type.Name(), error.what());
        return nullptr;
    }
}

void MahjongDependencyManager::RegisterType(TypeId type, std::function<Ref<Object>()> create) {
    _dependency[type] = std::move(create);
}

}
