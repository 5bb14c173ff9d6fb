/*
 * Reports social sign-ins, social sign-outs and sign-ins on a device that the account does not
 * list, and keeps in the preferences what was reported, so that a repeat is not sent.
 * Initialization checks the account of a session that already stands, then subscribes to each
 * sign-in service, whose events lead to the same device check and to one routine shared by logins
 * and logouts. Both paths read a JSON record, look the entry up and write the record back with it
 * added.
 */
#include "game/features/server/server_analytics.h"

#include "core/logging/log.h"
#include "game/features/server/connection_model.h"
#include "game/features/server/social_login.h"
#include "game/services/analytics/analytics_service.h"
#include "game/services/analytics/analytics_types.h"
#include "runtime/preferences.h"
#include "runtime/serialization.h"

#include <openssl/sha.h>

namespace Pelagrin::Game::Features::Server {

using Platform::Nakama::Account;
using SentRecord = OrderedMap<std::string, OrderedMap<std::string, std::vector<std::string>>>;

namespace {

std::string HashOf(std::string_view text) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char byte : digest) {
        // The high half of the byte comes first: 0x3c gives '3', then 'c', so a digest makes 64
        // characters.
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

// The text for an absent key must parse as an empty T. An unreadable record counts as empty too,
// so its events can be sent again, and the next write replaces it.
template <class T>
T ReadRecord(const char* key, std::string_view absent) {
    try {
        return FromJsonText<T>(Preferences::GetString(key, absent));
    } catch (const std::exception& error) {
        Log::Server::Info("[NakamaAnalyticsService] The record {0} is unreadable: {1}", key, error.what());
        return T();
    }
}

Services::LoginServiceName AnalyticsName(LoginServiceName name) {
    // The cast goes by number, so both enums must give a service the same value.
    return static_cast<Services::LoginServiceName>(static_cast<int>(name));
}

}

void NakamaAnalyticsService::Initialize() {
    // Not awaited: the subscriptions below do not wait for the server's answer.
    CheckLoginOnStart();
    for (const Ref<IServerSocialLoginService>& service : _services.Items()) {
        const LoginServiceName name = service->Name();
        service->OnLoggedInAccount.Subscribe(this, [this, name](const Account& account) {
            CheckLoginOnNewDevice(account);
            LogSocialLogin(name, account);
        });
        service->OnLoggedOutAccount.Subscribe(this,
                                              [this, name](const Account& account) { LogSocialLogout(name, account); });
    }
}

Task<> NakamaAnalyticsService::CheckLoginOnStart() {
    if (!co_await ConnectionModel::IsLoggedIn())
        co_return;
    try {
        const Account account = co_await ConnectionModel::Client->GetAccount(ConnectionModel::Session);
        CheckLoginOnNewDevice(account);
    } catch (const std::exception& error) {
        Log::Server::Info("[NakamaAnalyticsService] {0}", error.what());
    }
}

void NakamaAnalyticsService::LogSocialLogin(LoginServiceName name, const Account& account) {
    LogSocial(SOCIAL_LOGIN_SENT_DATA, name, account, true);
}

void NakamaAnalyticsService::LogSocialLogout(LoginServiceName name, const Account& account) {
    LogSocial(SOCIAL_LOGOUT_SENT_DATA, name, account, false);
}

void NakamaAnalyticsService::LogSocial(const char* key, LoginServiceName name, const Account& account, bool login) {
    if (name != LoginServiceName::Google && name != LoginServiceName::Apple)
        return;
    SentRecord record = ReadRecord<SentRecord>(key, "{}");
    const std::string socialId = !account.User                      ? std::string()
                                 : name == LoginServiceName::Google ? account.User->GoogleId
                                                                    : account.User->AppleId;
    const std::string userId = ConnectionModel::UserId();
    // The record nests service, user id and social ids, as in {"Google":{"u1":["g7"]}}. The
    // reference points into it, so the push below changes what is written back.
    std::vector<std::string>& sent = record[ToString(name)][userId];
    // Logins and logouts have separate records: signing in, out and in again with one identity
    // sends one login and one logout.
    if (std::find(sent.begin(), sent.end(), socialId) != sent.end())
        return;
    if (login)
        _analytics->TrackSocialLogin(AnalyticsName(name), userId, socialId, _context->GetProgressContext());
    else
        _analytics->TrackSocialLogout(AnalyticsName(name), userId, socialId, _context->GetProgressContext());
    sent.push_back(socialId);
    Preferences::SetString(key, ToJsonText(record));
}

// This device's id lies in its own file beside the save: a copy in the preferences would give the account away.
void NakamaAnalyticsService::CheckLoginOnNewDevice(const Account& account) {
    const std::string deviceId = AccountFiles::DeviceId();
    for (const auto& device : account.Devices)
        if (device.Id == deviceId)
            return;
    const std::string oldId = account.Devices.empty() ? std::string() : account.Devices.front().Id;
    // The entry describes the account's first listed device, not this one, and its id leaves here
    // only as a hash.
    const NewDeviceLoginAnalyticsModel entry{oldId.empty() ? std::string() : HashOf(oldId),
                                             oldId.find("userId") != std::string::npos ? "ios" : "android"};
    auto sent = ReadRecord<std::vector<NewDeviceLoginAnalyticsModel>>(LOGIN_ON_NEW_DEVICE_SENT_DATA, "[]");
    if (std::find(sent.begin(), sent.end(), entry) != sent.end())
        return;
    // Recorded before it is tracked, unlike the social events, which are tracked first.
    sent.push_back(entry);
    Preferences::SetString(LOGIN_ON_NEW_DEVICE_SENT_DATA, ToJsonText(sent));
    _analytics->TrackNewDeviceLogin(ToJsonText(entry), _context->GetProgressContext());
}

}
