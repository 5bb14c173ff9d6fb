/*
 * Walks the effect configs in the order they load and instantiates the first template found for
 * the action, under the field's root; a later config that names the same action is not reached.
 */
#include "puzzle/mechanics/action_effect_provider.h"

#include "core/logging/log.h"
#include "puzzle/field/mahjong_root.h"
#include "runtime/container.h"

namespace Mahjong::Mechanics {

Handle<Node> ActionEffectProvider::Instantiate(ActionTypes actionType) {
    for (const Ref<ActionEffectViewConfig>& config : Assets::LoadAll<ActionEffectViewConfig>()) {
        if (const Template prefab = config->GetPrefab(actionType))
            return prefab.Instantiate(_diContainer->Resolve<IMahjongRoot>()->Root(), _diContainer);
    }
    Log::Mahjong::Error("Can't create action effect of type {0}", ToString(actionType));
    return nullptr;
}

}
