/*
 * Checks the Nakama client's wire format without a network. The first three tests call the request
 * builders and compare the verb, target, authorization and body they produce. The next two feed
 * literal answers and errors to the readers, malformed ones included. The last test builds tokens
 * by hand and takes a Session through reading, renewal, restoring and refusal. The tests share
 * only the two small helpers and no state, so they can run in any order.
 */
#include "base64_url.h"
#include "platform/nakama/protocol.h"
#include "platform/nakama/session.h"
#include "runtime/json.h"

#include <gmock/gmock.h>

namespace Pelagrin::Platform::Nakama {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

/// A token as the server signs it; the client reads the claims and leaves the signature to the server.
std::string Token(const Json& claims) {
    // Three parts joined by dots: header, claims, signature. The signature is a fixed text, so two
    // tokens made here differ only in their claims.
    return Base64Url(R"({"alg":"HS256","typ":"JWT"})") + "." + Base64Url(claims.Dump()) + ".c2lnbmF0dXJl";
}

// Parsing lets the tests compare JSON values instead of the exact text a builder wrote.
Json Body(const Transport::Request& request) {
    return Json::Parse(request.Body);
}

TEST(NakamaProtocol, SignInSendsTheServerKeyAndTheIdentity) {
    // The user name holds a space and an ampersand on purpose: a bare "&" would end the query
    // value after "Ann", so the target must carry %20 and %26.
    const auto device = Protocol::Authenticate(Protocol::Identity::Device, "defaultkey", "device-1",
                                               {{"DeviceOS", "Linux"}}, true, std::string("Ann & Bo"));
    EXPECT_EQ(device.Verb, "POST");
    EXPECT_EQ(device.Target, "/v2/account/authenticate/device?create=true&username=Ann%20%26%20Bo");
    // "defaultkey:" in base64: the key is the user name of basic authentication, with no password.
    EXPECT_EQ(device.Authorization, "Basic ZGVmYXVsdGtleTo=");
    EXPECT_EQ(Body(device), Json::Parse(R"({"id": "device-1", "vars": {"DeviceOS": "Linux"}})"));

    // Empty variables and a missing user name are left out altogether, but create is written even
    // when it is false. A Google credential travels under "token", where a device id travels under
    // "id".
    const auto google = Protocol::Authenticate(Protocol::Identity::Google, "k", "id-token", {}, false, {});
    EXPECT_EQ(google.Target, "/v2/account/authenticate/google?create=false");
    EXPECT_EQ(Body(google), Json::Parse(R"({"token": "id-token"})"));

    // Linking acts on an account that is already signed in, so it is authorized by the session
    // token and not by the server key.
    const auto link = Protocol::Link(Protocol::Identity::Apple, "session-token", "apple-token");
    EXPECT_EQ(link.Target, "/v2/account/link/apple");
    EXPECT_EQ(link.Authorization, "Bearer session-token");
    EXPECT_EQ(Body(Protocol::Unlink(Protocol::Identity::Custom, "t", "custom-1")),
              Json::Parse(R"({"id": "custom-1"})"));

    // A refresh is authorized by the server key, as a sign-in is, so it needs no session token
    // that is still valid. The refresh token goes in the body.
    const auto refresh = Protocol::RefreshSession("defaultkey", "refresh-token", {});
    EXPECT_EQ(refresh.Authorization, "Basic ZGVmYXVsdGtleTo=");
    EXPECT_EQ(Body(refresh), Json::Parse(R"({"token": "refresh-token"})"));
}

TEST(NakamaProtocol, StorageCallsCarryOnlyWhatIsSet) {
    // The first write sets only the three basic fields, the second sets the version and both
    // permissions too, so the bodies show which fields are optional.
    const std::vector<WriteStorageObject> writes{
        {.Collection = "MainProgress", .Key = "PlayerProgress", .Value = R"({"Coins":1})"},
        {.Collection = "c",
         .Key = "k",
         .Value = "{}",
         .Version = "*",
         .PermissionRead = ReadPermission::PublicRead,
         .PermissionWrite = WritePermission::NoWrite}};
    const auto write = Protocol::WriteStorage("t", writes);
    EXPECT_EQ(write.Verb, "PUT");
    EXPECT_EQ(write.Target, "/v2/storage");
    // NoWrite is sent as 0 and has to appear: a builder that dropped zero values would lose it.
    // The value is JSON text carried as a string, so its quotes are escaped.
    EXPECT_EQ(Body(write), Json::Parse(R"({"objects": [
        {"collection": "MainProgress", "key": "PlayerProgress", "value": "{\"Coins\":1}"},
        {"collection": "c", "key": "k", "value": "{}", "version": "*", "permission_read": 2, "permission_write": 0}]})"));

    // An empty user id means the field is left out, not sent as an empty string.
    const std::vector<StorageObjectId> reads{{"c", "k", ""}, {"c", "k", "user-2"}};
    EXPECT_EQ(Body(Protocol::ReadStorage("t", reads)), Json::Parse(R"({"object_ids": [
        {"collection": "c", "key": "k"}, {"collection": "c", "key": "k", "user_id": "user-2"}]})"));

    const std::vector<DeleteStorageObjectId> deletes{{"c", "k", "v1"}};
    const auto erase = Protocol::DeleteStorage("t", deletes);
    EXPECT_EQ(erase.Target, "/v2/storage/delete");
    EXPECT_EQ(Body(erase), Json::Parse(R"({"object_ids": [{"collection": "c", "key": "k", "version": "v1"}]})"));

    // What comes from outside stays inside its path segment or query value.
    EXPECT_EQ(Protocol::ListStorage("t", "../x?y", "u 1", 10, "c=d").Target,
              "/v2/storage/..%2Fx%3Fy?user_id=u%201&limit=10&cursor=c%3Dd");
    // With no user, limit or cursor there is no query at all, not even the question mark.
    EXPECT_EQ(Protocol::ListStorage("t", "saves", "", {}, "").Target, "/v2/storage/saves");
}

TEST(NakamaProtocol, RpcNotificationsAndSocketTargets) {
    const auto rpc = Protocol::Rpc("t", "read_storage_info_objects", R"({"object_ids":[]})");
    EXPECT_EQ(rpc.Target, "/v2/rpc/read_storage_info_objects");
    // The payload travels as one JSON string, unchanged.
    EXPECT_EQ(Body(rpc).AsString(), R"({"object_ids":[]})");

    // The limit and the cursor are optional independently of each other. The cursor is called
    // cacheable_cursor here, while the storage listing calls it cursor.
    EXPECT_EQ(Protocol::ListNotifications("t", 100, "").Target, "/v2/notification?limit=100");
    EXPECT_EQ(Protocol::ListNotifications("t", {}, "abc").Target, "/v2/notification?cacheable_cursor=abc");
    const std::vector<std::string> ids{"n1", "n 2"};
    const auto erase = Protocol::DeleteNotifications("t", ids);
    EXPECT_EQ(erase.Verb, "DELETE");
    // The parameter is repeated for each id and each value is escaped by itself, so "n 2" becomes
    // n%202.
    EXPECT_EQ(erase.Target, "/v2/notification?ids=n1&ids=n%202");
    EXPECT_TRUE(erase.Body.empty());

    EXPECT_EQ(Protocol::SocketTarget("a.b-c", false, "en"), "/ws?lang=en&status=false&token=a.b-c&format=json");

    // Fields that are not set stay out of the body, so an update does not blank them.
    AccountUpdate update{.Username = "ann", .LangTag = "en", .Location = "1.2.0"};
    EXPECT_EQ(Body(Protocol::UpdateAccount("t", update)),
              Json::Parse(R"({"username": "ann", "lang_tag": "en", "location": "1.2.0"})"));
}

TEST(NakamaProtocol, ErrorsKeepTheServersCodeOrTakeOneFromTheStatus) {
    struct Case {
        int Status;
        std::string Body;
        int Code;
        std::string Message;
    };
    // The first three cases carry a code in the body, and that code and message are kept. The
    // other four fall back to the status: 502 gives code 14 and the text "HTTP status 502". The
    // last one has a message but no code, and then its message is not used either.
    const std::vector<Case> cases{
        {400, R"({"code": 3, "message": "Storage write rejected - version check failed."})", 3,
         "Storage write rejected - version check failed."},
        {409, R"({"code": 6, "message": "Device ID is already in use."})", 6, "Device ID is already in use."},
        {404, R"({"error": "no such", "code": 5, "message": "RPC function not found"})", 5, "RPC function not found"},
        {401, "Unauthorized", 16, "HTTP status 401"},
        {404, "", 5, "HTTP status 404"},
        {502, "<html>Bad gateway</html>", 14, "HTTP status 502"},
        {500, R"({"message": "no code"})", 13, "HTTP status 500"},
    };
    for (const Case& one : cases) {
        const ServerError error = Protocol::ReadError(one.Status, one.Body);
        EXPECT_EQ(error.Code(), one.Code) << one.Body;
        EXPECT_EQ(error.Message(), one.Message) << one.Body;
        // The HTTP status is kept as it came, whichever way the code was found.
        EXPECT_EQ(error.HttpStatus(), one.Status);
    }
    EXPECT_TRUE(Protocol::ReadError(409, R"({"code": 6, "message": ""})").Is(StatusCode::AlreadyExists));
}

TEST(NakamaProtocol, AnswersAreRead) {
    const auto tokens = Protocol::ReadSession(R"({"created": true, "token": "a", "refresh_token": "r"})");
    EXPECT_EQ(tokens.Token, "a");
    EXPECT_EQ(tokens.RefreshToken, "r");
    EXPECT_TRUE(tokens.Created);
    // JSON that parses but holds no token is an error, not a session with empty tokens.
    EXPECT_THROW(Protocol::ReadSession("{}"), JsonError);

    // The list sits in an object of the same name, hence the doubled key. The field "unknown" must
    // be ignored, and the content loses one level of escaping to become JSON text again.
    const auto message = Protocol::ReadSocketMessage(R"({"notifications": {"notifications": [
        {"id": "n1", "subject": "hello", "content": "{\"a\":1}", "code": 6, "sender_id": "",
         "create_time": "2026-12-28T20:00:00Z", "persistent": true, "unknown": 1}]}})");
    ASSERT_EQ(message.Notifications.size(), 1);
    EXPECT_EQ(message.Notifications[0].Id, "n1");
    EXPECT_EQ(message.Notifications[0].Code, 6);
    EXPECT_EQ(message.Notifications[0].Content, R"({"a":1})");
    EXPECT_TRUE(message.Notifications[0].Persistent);

    const auto error = Protocol::ReadSocketMessage(R"({"cid": "2", "error": {"code": 3, "message": "bad"}})");
    EXPECT_EQ(error.Cid, "2");
    // The error is optional, so it is asserted before it is dereferenced.
    ASSERT_TRUE(error.Error);
    EXPECT_EQ(error.Error->Code(), 3);
    EXPECT_TRUE(Protocol::ReadSocketMessage(R"({"pong": {}})").Notifications.empty());
}

TEST(NakamaSession, ReadsTheClaimsAndRenewsInPlace) {
    // One clock reading serves all the expiry times, so the checks below can compare exact
    // seconds.
    const int64_t now = DateTime::UtcNow().ToUnixSeconds();
    const std::string access = Token(Json::Parse(fmt::format(
        R"({{"tid": "t", "uid": "user-1", "usn": "ann", "vrs": {{"GameVersion": "1.0.0"}}, "exp": {}}})", now + 60)));
    const std::string refresh = Token(Json::Parse(fmt::format(R"({{"uid": "user-1", "exp": {}}})", now + 3600)));
    const auto session = Make<Session>(access, refresh, true);

    EXPECT_EQ(session->UserId(), "user-1");
    EXPECT_EQ(session->Username(), "ann");
    EXPECT_EQ(session->Vars(), (Variables{{"GameVersion", "1.0.0"}}));
    EXPECT_TRUE(session->Created());
    EXPECT_FALSE(session->IsExpired());
    // The expiry second itself counts as expired: the refresh token is good at now + 3599 and
    // expired at now + 3600.
    EXPECT_TRUE(session->HasExpired(DateTime::FromUnixSeconds(now + 60)));
    EXPECT_FALSE(session->HasRefreshExpired(DateTime::FromUnixSeconds(now + 3599)));
    EXPECT_TRUE(session->HasRefreshExpired(DateTime::FromUnixSeconds(now + 3600)));

    const std::string description = session->Describe();
    EXPECT_THAT(description, HasSubstr("user-1"));
    EXPECT_THAT(description, Not(HasSubstr(access)));
    EXPECT_THAT(description, Not(HasSubstr(refresh)));

    // A refresh that sends no new refresh token keeps the old one.
    const std::string renewed =
        Token(Json::Parse(fmt::format(R"({{"uid": "user-1", "usn": "ann", "exp": {}}})", now + 120)));
    session->Update(renewed, "");
    EXPECT_EQ(session->AuthToken(), renewed);
    EXPECT_EQ(session->RefreshToken(), refresh);
    // The claims are replaced, not merged: the renewed token has no variables, so the old ones are
    // gone.
    EXPECT_TRUE(session->Vars().empty());
    EXPECT_EQ(session->ExpireTime(), DateTime::FromUnixSeconds(now + 120));
    // Tokens that cannot be read change nothing.
    EXPECT_THROW(session->Update(access, "not-a-token"), std::invalid_argument);
    // The access token in that call was readable and only the refresh token was bad. Both must be
    // read before either is stored, or the session would now hold a mixed pair.
    EXPECT_EQ(session->AuthToken(), renewed);

    const auto restored = Session::Restore(access, refresh);
    EXPECT_FALSE(restored->Created());
    EXPECT_EQ(restored->UserId(), "user-1");

    // Among these are an empty text, one without dots, a middle part that is not base64url, and
    // claims that are a JSON array instead of an object.
    for (const std::string& bad :
         std::vector<std::string>{"", "no-dots", "a.!!!.c", "a." + Base64Url("[1]") + ".c", "a.bm90IGpzb24.c"})
        EXPECT_THROW(Make<Session>(bad, ""), std::invalid_argument) << bad;
}

}
}
