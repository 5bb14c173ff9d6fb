/*
 * Finds a signal's channel on this bus or, failing that, up the chain of parents, then runs its
 * handlers at once or from a step posted to the update phase; a type declared nowhere throws.
 */
#include "runtime/signal_bus.h"

namespace Pelagrin {

void SignalBus::Declare(TypeId type, SignalDelivery delivery) {
    // Declaring a type again keeps its subscribers and replaces only the delivery.
    Channel& channel = _channels[type];
    channel.Bus = this;
    channel.Delivery = delivery;
}

SignalBus::Channel& SignalBus::ChannelOf(TypeId type) {
    if (auto found = _channels.find(type); found != _channels.end())
        return found->second;
    if (!_parent)
        throw std::logic_error("The signal " + type.Name() + " is not declared.");
    return _parent->ChannelOf(type);
}

void SignalBus::Fire(TypeId type, std::shared_ptr<const void> signal) {
    Channel& channel = ChannelOf(type);
    if (channel.Delivery == SignalDelivery::Immediate)
        channel.OnFired.Invoke(signal.get());
    else
        Loop::Post(Phase::Update, {channel.Bus, [&channel, signal] { channel.OnFired.Invoke(signal.get()); }});
}

}
