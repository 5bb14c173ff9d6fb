#pragma once

#include <stdexcept>
#include <string>

namespace Pelagrin::Platform::Nakama {

/// The server's status codes, which are gRPC's.
enum class StatusCode {
    Ok = 0,
    Cancelled = 1,
    Unknown = 2,
    InvalidArgument = 3,
    DeadlineExceeded = 4,
    NotFound = 5,
    AlreadyExists = 6,
    PermissionDenied = 7,
    ResourceExhausted = 8,
    FailedPrecondition = 9,
    Aborted = 10,
    OutOfRange = 11,
    Unimplemented = 12,
    Internal = 13,
    Unavailable = 14,
    DataLoss = 15,
    Unauthenticated = 16,
};

/// The server answered, and refused: a storage write over another version is code 3, an identity that another
/// account owns code 6, a token it no longer takes code 16.
class ServerError : public std::runtime_error {
public:
    ServerError(int code, int httpStatus, std::string message);

    /// A `StatusCode`, as a number, since a server may send codes that this client does not know.
    int Code() const { return _code; }
    bool Is(StatusCode code) const { return _code == static_cast<int>(code); }
    int HttpStatus() const { return _httpStatus; }
    const std::string& Message() const { return _message; }

    /// The code that an answer without a readable body stands for.
    static int CodeOfHttpStatus(int httpStatus);

private:
    int _code;
    int _httpStatus;
    std::string _message;
};

/// No answer came: the host was not found or did not take the connection, or the answer did not come in time.
class ConnectionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}
