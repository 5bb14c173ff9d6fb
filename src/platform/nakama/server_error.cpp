/*
 * Builds the error for a refusal by the server and maps an HTTP status to a gRPC code for answers
 * whose body gives none.
 */
#include "platform/nakama/server_error.h"

#include <fmt/format.h>

namespace Pelagrin::Platform::Nakama {

// The base class is initialized first, so the text is formatted before `message` is moved into its
// field.
ServerError::ServerError(int code, int httpStatus, std::string message)
    : std::runtime_error(fmt::format("The server answered code {} ({}): {}", code, httpStatus, message)), _code(code),
      _httpStatus(httpStatus), _message(std::move(message)) {}

int ServerError::CodeOfHttpStatus(int httpStatus) {
    switch (httpStatus) {
    case 400:
        return static_cast<int>(StatusCode::InvalidArgument);
    case 401:
        return static_cast<int>(StatusCode::Unauthenticated);
    case 403:
        return static_cast<int>(StatusCode::PermissionDenied);
    case 404:
        return static_cast<int>(StatusCode::NotFound);
    case 409:
        return static_cast<int>(StatusCode::AlreadyExists);
    case 429:
        return static_cast<int>(StatusCode::ResourceExhausted);
    case 501:
        return static_cast<int>(StatusCode::Unimplemented);
    case 502:
    case 503:
        return static_cast<int>(StatusCode::Unavailable);
    case 504:
        return static_cast<int>(StatusCode::DeadlineExceeded);
    default:
        // Statuses without a case split at 500: 500 itself gives Internal (13), 418 gives Unknown
        // (2).
        return static_cast<int>(httpStatus >= 500 ? StatusCode::Internal : StatusCode::Unknown);
    }
}

}
