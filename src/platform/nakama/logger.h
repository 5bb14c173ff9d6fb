#pragma once

#include "runtime/object.h"

#include <string_view>

namespace Pelagrin::Platform::Nakama {

/// Where the client's own lines go. The lines come formatted, and never hold a token, a key or a request's body.
class ILogger : public virtual Object {
public:
    virtual void DebugFormat(std::string_view text) = 0;
    virtual void InfoFormat(std::string_view text) = 0;
    virtual void WarnFormat(std::string_view text) = 0;
    virtual void ErrorFormat(std::string_view text) = 0;
};

/// The logger of a client that was given none.
class NullLogger final : public ILogger {
public:
    void DebugFormat(std::string_view) override {}
    void InfoFormat(std::string_view) override {}
    void WarnFormat(std::string_view) override {}
    void ErrorFormat(std::string_view) override {}
};

}
