/*
 * Collects the view templates by mechanic once, at construction, and makes views from them either
 * on demand or ahead of time. Views made ahead wait inactive in a queue for each mechanic; Create
 * takes the front one and instantiates a new view only when none is waiting. DropPrepared clears
 * what is left over. A failure in Create becomes a logged null, which BlockerFactory turns into no
 * blocker.
 */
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
            // An existing entry is left alone by emplace, so where two configs name the same
            // mechanic, the one loaded first wins.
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
        if (const auto prepared = _prepared.find(type); prepared != _prepared.end() && !prepared->second.empty()) {
            // As though it were made now: last under the root, and switched on as its template says.
            const Prepared made = prepared->second.front();
            // The entry was copied out above because pop_front destroys the one in the queue.
            prepared->second.pop_front();
            made.Instance->SetAsLastSibling();
            made.Instance->SetActive(prefab->second.StartsActive());
            made.View->Type = type;
            return made.View;
        }
        const Handle<IBlockerView> view = prefab->second.Instantiate<IBlockerView>(_mahjongRoot->Root(), _diContainer);
        view->Type = type;
        return view;
    } catch (const std::exception& failure) {
        Log::Mahjong::Error("Can't create Blocker View of type: {0}, \n{1}", ToString(type), failure.what());
        return nullptr;
    }
}

void BlockersViewFactory::Prepare(const std::vector<MechanicsTypes>& types) {
    for (const MechanicsTypes type : types) {
        // Tops up to one and no further: a type listed twice, or prepared earlier and not yet
        // taken, gets no second view. PrepareAnother has no such check, so repeated calls lengthen
        // the queue.
        if (const auto prepared = _prepared.find(type); prepared == _prepared.end() || prepared->second.empty())
            PrepareAnother(type);
    }
}

bool BlockersViewFactory::PrepareAnother(MechanicsTypes type) {
    const auto prefab = _viewDict.find(type);
    if (prefab == _viewDict.end())
        return false;
    try {
        const Handle<Node> node = prefab->second.InstantiateInactive(_mahjongRoot->Root(), _diContainer);
        if (const Handle<IBlockerView> view = node->GetComponentInChildren<IBlockerView>(Search::All)) {
            _prepared[type].push_back(Prepared{node, view});
            return true;
        }
        // Without a blocker view the node is of no use to Create, so it is not left under the
        // root.
        node->Destroy();
    } catch (const std::exception& failure) {
        // `Create` tries again, and reports what fails.
        Log::Mahjong::Warn("Can't prepare Blocker View of type: {0}, \n{1}", ToString(type), failure.what());
    }
    return false;
}

void BlockersViewFactory::DropPrepared() {
    // The map is emptied before the nodes are destroyed, so a later Create cannot be handed one of
    // them.
    for (const auto& [type, views] : std::exchange(_prepared, {})) {
        for (const Prepared& made : views) {
            if (made.Instance)
                made.Instance->Destroy();
        }
    }
}

}
