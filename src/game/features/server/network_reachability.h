#pragma once

#include "platform/network.h"
#include "runtime/container.h"
#include "runtime/inject.h"
#include "runtime/streams.h"

namespace Pelagrin::Game::Features::Server {

/// The device's reachability as a value to watch: read once a frame, it tells its subscribers of each change, and of
/// nothing while the reading stays the same.
class NetworkReachabilityService final : public IInitializable {
public:
    void Initialize() override;

    /// Not reachable until the first reading.
    ObservableValue<Platform::NetworkReachability> Reachability{Platform::NetworkReachability::NotReachable};

private:
    void Read();

    Inject<Platform::IReachability> _device;
};

}
