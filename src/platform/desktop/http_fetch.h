#pragma once

#include "platform/http_message.h"

namespace Pelagrin::Platform {

/// Makes the request over the network and blocks until it has ended. Follows redirects, checks the certificates of
/// https hosts and never throws.
HttpResponse Fetch(const HttpRequest& request);

}
