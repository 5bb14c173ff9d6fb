#pragma once

#include "platform/http_message.h"
#include "runtime/enums.h"
#include "runtime/task.h"

namespace Pelagrin::Platform {

ENUM(NetworkReachability, NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork);

class IReachability : public virtual Object {
public:
    /// What the device claims. Only a request shows whether the internet is really usable.
    virtual NetworkReachability Reachability() const = 0;
};

class IHttp : public virtual Object {
public:
    /// Ends in a later frame and never fails: trouble is reported in the response.
    virtual Task<HttpResponse> Send(HttpRequest request) = 0;
};

}
