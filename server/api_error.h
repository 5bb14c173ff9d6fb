#pragma once

#include <stdexcept>
#include <string>

namespace Pelagrin::Server {

/// The status codes of the server's answers, the same numbers as gRPC's.
enum class Code {
    Ok = 0,
    Canceled = 1,
    Unknown = 2,
    InvalidArgument = 3,
    NotFound = 5,
    AlreadyExists = 6,
    PermissionDenied = 7,
    ResourceExhausted = 8,
    FailedPrecondition = 9,
    Unimplemented = 12,
    Internal = 13,
    Unavailable = 14,
    Unauthenticated = 16,
};

/// A refusal that the client receives as {"code": …, "message": …}.
class ApiError : public std::runtime_error {
public:
    ApiError(Code code, const std::string& message, bool fromModule = false)
        : std::runtime_error(message), _code(code), _fromModule(fromModule) {}

    Code GetCode() const { return _code; }
    /// Raised by the server module, whose refusals a procedure's answer carries as {"error": {}, …}.
    bool FromModule() const { return _fromModule; }
    /// The HTTP status that goes with the code.
    int HttpStatus() const;

private:
    Code _code;
    bool _fromModule;
};

inline int ApiError::HttpStatus() const {
    switch (_code) {
    case Code::Ok:
        return 200;
    case Code::Canceled:
        return 499;
    case Code::InvalidArgument:
    case Code::FailedPrecondition:
        return 400;
    case Code::NotFound:
        return 404;
    case Code::AlreadyExists:
        return 409;
    case Code::PermissionDenied:
        return 403;
    case Code::ResourceExhausted:
        return 429;
    case Code::Unimplemented:
        return 501;
    case Code::Unavailable:
        return 503;
    case Code::Unauthenticated:
        return 401;
    default:
        return 500;
    }
}

}
