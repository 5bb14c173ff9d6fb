/*
 * Passes the contacts of a node's `TriggerArea` on to `OnInteract`. `WhenCreated` subscribes one
 * relay for each kind of contact, and the relay asks the virtual `IsInteractable`, so a subclass
 * narrows the filter without subscribing anything itself.
 */
#include "puzzle/utils/triggers.h"

#include "engine/input/trigger_area.h"

namespace Mahjong::Utils {

REGISTER_TYPE(Trigger);
REGISTER_TYPE(ChipTrigger);
REGISTER_TYPE(TapHandler);

void Trigger::WhenCreated() {
    // Without an owner, the subscriptions last as long as the node, through pools and sessions.
    const auto relay = [self = Handle<Trigger>::Lasting(this)](Collides contact) {
        return Callback<Handle<Node>>::Unowned([self, contact](const Handle<Node>& other) {
            // Checked at the moment of contact, so a change of `Enabled` counts from the next
            // contact on.
            if (self && self->Enabled && other && self->IsInteractable(*other))
                self->OnInteract.Invoke(contact, other);
        });
    };
    TriggerArea& area = *GetComponent<TriggerArea>();
    area.OnEnter.Subscribe(relay(Collides::Enter));
    area.OnExit.Subscribe(relay(Collides::Exit));
    area.OnStay.Subscribe(relay(Collides::Stay));
}

bool Trigger::IsInteractable(const Node& other) const {
    // Both lists must agree: a node on a listed layer is still refused when tags are given and its
    // own is not among them.
    return (_mask.empty() || Contains(_mask, other.Layer)) && (_tags.empty() || Contains(_tags, other.Tag));
}

}
