#pragma once

#include "runtime/loop.h"
#include "runtime/type_name.h"

#include <map>

namespace Pelagrin {

enum class SignalDelivery { Immediate, NextTick };

/// Carries signals, which are plain structs, between features that do not know each other.
/// A signal declared in a container can be fired and heard in all its children.
class SignalBus final : public Object {
public:
    explicit SignalBus(Ref<SignalBus> parent) : _parent(std::move(parent)) {}

    template <class Signal>
    void Declare(SignalDelivery delivery) {
        Declare(TypeId::Of<Signal>(), delivery);
    }

    /// `handler` takes the signal or nothing.
    template <class Signal, class Owner, class F>
    Subscription Subscribe(Owner* owner, F handler) {
        Callback<Signal> typed(owner, std::move(handler));
        return ChannelOf(TypeId::Of<Signal>()).OnFired.Subscribe(owner, [typed](const void* signal) {
            typed(*static_cast<const Signal*>(signal));
        });
    }
    template <class Signal>
    void Unsubscribe(const Object* owner) {
        ChannelOf(TypeId::Of<Signal>()).OnFired.Unsubscribe(owner);
    }
    template <class Signal>
    void Fire(Signal signal = {}) {
        Fire(TypeId::Of<Signal>(), std::make_shared<Signal>(std::move(signal)));
    }

private:
    struct Channel {
        SignalBus* Bus = nullptr;
        SignalDelivery Delivery = SignalDelivery::Immediate;
        Event<const void*> OnFired;
    };

    void Declare(TypeId type, SignalDelivery delivery);
    void Fire(TypeId type, std::shared_ptr<const void> signal);
    Channel& ChannelOf(TypeId type);

    Ref<SignalBus> _parent;
    std::map<TypeId, Channel> _channels;
};

}
