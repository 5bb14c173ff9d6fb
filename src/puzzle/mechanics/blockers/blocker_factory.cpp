#include "puzzle/mechanics/blockers/blocker_factory.h"

#include "core/logging/log.h"
#include "runtime/container.h"

namespace Mahjong::Mechanics {

REGISTER_TYPE(BlockersViewConfig);

Template BlockersViewConfig::Get(MechanicsTypes mechanicsTypes) const {
    const auto pair = std::ranges::find(_pairs, mechanicsTypes, &Pair::Mechanic);
    return pair == _pairs.end() ? Template() : pair->Prefab;
}

BlockersViewFactory::BlockersViewFactory() {
    for (const Ref<BlockersViewConfig>& config : Assets::LoadAll<BlockersViewConfig>()) {
        for (const MechanicsTypes type : EnumValues<MechanicsTypes>()) {
            if (const Template prefab = config->Get(type))
                _viewDict.emplace(type, prefab);
        }
    }
}

Handle<IBlockerView> BlockersViewFactory::Create(MechanicsTypes type) {
    try {
        const auto prefab = _viewDict.find(type);
        if (prefab == _viewDict.end())
            throw std::runtime_error("No BlockersViewConfig names a template for it.");
        const Handle<IBlockerView> view = prefab->second.Instantiate<IBlockerView>(_mahjongRoot->Root(), _diContainer);
        view->Type = type;
        return view;
    } catch (const std::exception& failure) {
        Log::Mahjong::Error("Can't create Blocker View of type: {0}, \n{1}", ToString(type), failure.what());
        return nullptr;
    }
}

}
