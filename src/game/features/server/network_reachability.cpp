/*
 * Copies the device's reachability into an observable value, at initialization and then once every
 * frame.
 */
#include "game/features/server/network_reachability.h"

namespace Pelagrin::Game::Features::Server {

void NetworkReachabilityService::Initialize() {
    Read();
    EveryFrame({this, &NetworkReachabilityService::Read});
}

void NetworkReachabilityService::Read() {
    Reachability.Set(_device->Reachability());
}

}
