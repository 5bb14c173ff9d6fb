#pragma once

#include "puzzle/mechanics/mechanic_action.h"

namespace Mahjong::Mechanics {

/// Makes the effect of a mechanic action from the template that an `ActionEffectViewConfig` names for it.
class ActionEffectProvider : public virtual Object {
public:
    /// Logs an error and answers nothing when there is no template.
    template <class T>
    Handle<T> Create(ActionTypes actionType) {
        const Handle<Node> effect = Instantiate(actionType);
        return effect ? effect->GetComponentInChildren<T>(Search::All) : nullptr;
    }

private:
    Handle<Node> Instantiate(ActionTypes actionType);

    Inject<Container> _diContainer;
};

}
