#pragma once

#include "platform/nakama/api.h"
#include "platform/nakama/server_error.h"
#include "platform/nakama/transport.h"

#include <span>

/// How each call of the game server's HTTP API is written and read, apart from sending it.
namespace Pelagrin::Platform::Nakama::Protocol {

/// The ways to sign in, and to link an identity to an account.
enum class Identity { Device, Custom, Google, Apple };

/// The server key opens sign-in and refresh; the session's token opens everything else.
std::string BasicAuthorization(std::string_view serverKey);
std::string BearerAuthorization(std::string_view token);
/// Percent-encodes all but the unreserved characters, for a query value or a path segment.
std::string Escape(std::string_view text);

/// `identity` is a device or custom id, or an identity token from Google or Apple.
Transport::Request Authenticate(Identity kind, std::string_view serverKey, std::string_view identity,
                                const Variables& vars, bool create, const std::optional<std::string>& username);
Transport::Request Link(Identity kind, std::string_view token, std::string_view identity);
Transport::Request Unlink(Identity kind, std::string_view token, std::string_view identity);
Transport::Request RefreshSession(std::string_view serverKey, std::string_view refreshToken, const Variables& vars);
Transport::Request Logout(std::string_view token, std::string_view refreshToken);

Transport::Request GetAccount(std::string_view token);
Transport::Request UpdateAccount(std::string_view token, const AccountUpdate& update);

Transport::Request ReadStorage(std::string_view token, std::span<const StorageObjectId> ids);
Transport::Request WriteStorage(std::string_view token, std::span<const WriteStorageObject> objects);
Transport::Request DeleteStorage(std::string_view token, std::span<const DeleteStorageObjectId> ids);
/// An empty user id lists the objects that every user may read, a user's id the ones of that user's that the
/// session may read.
Transport::Request ListStorage(std::string_view token, std::string_view collection, std::string_view userId,
                               std::optional<int> limit, std::string_view cursor);

/// The payload is sent as it is given, as the body's one JSON string.
Transport::Request Rpc(std::string_view token, std::string_view id, std::string_view payload);

Transport::Request ListNotifications(std::string_view token, std::optional<int> limit, std::string_view cursor);
Transport::Request DeleteNotifications(std::string_view token, std::span<const std::string> ids);

/// The realtime socket's path with its query. It holds the token, so it must never be logged.
std::string SocketTarget(std::string_view token, bool appearOnline, std::string_view langTag);

struct SessionTokens {
    std::string Token;
    std::string RefreshToken;
    bool Created = false;
};
SessionTokens ReadSession(std::string_view body);

/// The error that an answer outside 200 to 299 stands for, whether or not its body is the server's error form.
ServerError ReadError(int httpStatus, std::string_view body);

/// What the realtime socket pushed, by kind. Messages of other kinds give nothing.
struct SocketMessage {
    std::string Cid;
    std::vector<Notification> Notifications;
    std::optional<ServerError> Error;
};
SocketMessage ReadSocketMessage(std::string_view text);

}
