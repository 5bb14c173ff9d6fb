/*
 * Signs in with developers' identity tokens from the server settings, without asking the player.
 * `CheatAccountsOf` turns the settings into a map by method, which both services build in their
 * constructors, so faulty settings fail there and not at the first sign-in. `CheatLoginService`
 * checks that a method has both a provider and an account, then hands over to the global login
 * service; `CheatGoogleLoginService` does the token sign-in and keeps a signed-in flag in the
 * preferences.
 */
#include "game/features/server/cheat_login.h"

#include "core/logging/log.h"
#include "platform/nakama/server_settings.h"
#include "platform/nakama/session.h"
#include "runtime/preferences.h"

namespace Pelagrin::Game::Features::Server {

using namespace Platform::Nakama;

std::map<LoginServiceName, std::string> CheatAccountsOf(const ServerSettings& settings) {
    std::map<LoginServiceName, std::string> accounts;
    for (const CheatAccount& account : settings.CheatAccounts) {
        const std::optional<LoginServiceName> name = ParseEnum<LoginServiceName>(account.LoginServiceName);
        if (!name)
            throw std::invalid_argument("No sign-in method is called " + account.LoginServiceName);
        // `emplace` leaves an existing entry as it is and reports false, so a second account for a
        // method is caught here instead of being dropped silently.
        if (!accounts.emplace(*name, account.Id).second)
            throw std::invalid_argument("Two developer's accounts for " + account.LoginServiceName);
    }
    return accounts;
}

// `_serverConfig` must stay declared before `_cheatAccounts` in the class: members are initialized
// in declaration order, and the map is built from the settings.
CheatLoginService::CheatLoginService() : _cheatAccounts(CheatAccountsOf(*_serverConfig)) {
    for (const Ref<ISocialCheatLoginService>& provider : _providers.Items())
        if (!_cheatLoginServices.emplace(provider->Name(), provider).second)
            throw std::logic_error("Two debug sign-ins for " + ToString(provider->Name()));
}

// Only the Google method has a debug provider, so whatever gets this far signs in as Google: the provider is the
// Google method, which takes its developer's account.
Task<LoginServiceResponse> CheatLoginService::ForceLoginService(LoginServiceName loginServiceName) {
    // An account in the settings is not enough: a method that has one but no provider ends here,
    // before the global service is called.
    if (!_cheatLoginServices.contains(loginServiceName) || !_cheatAccounts.contains(loginServiceName)) {
        Log::Server::Info("[CheatLoginService] No debug sign-in for {0}", ToString(loginServiceName));
        co_return LoginServiceResponse::GeneralError;
    }
    co_return co_await _globalLoginService->ForceLoginService(LoginServiceName::Google, true);
}

// Google, from the developer's account.

CheatGoogleLoginService::CheatGoogleLoginService() {
    const auto accounts = CheatAccountsOf(*_serverConfig);
    const auto google = accounts.find(LoginServiceName::Google);
    if (google == accounts.end())
        throw std::invalid_argument("The server settings hold no developer's Google account");
    _cheatAccount = google->second;
}

bool CheatGoogleLoginService::IsLoggedIn() const {
    return Preferences::GetInt(IS_LOGGED_IN_KEY) == 1;
}

Task<Ref<Session>> CheatGoogleLoginService::TryLogin(bool createAccountIfDoesntExist) {
    co_return co_await Login(createAccountIfDoesntExist, std::nullopt);
}

// The same path as `TryLogin`: the token is at hand, so there is no dialog to avoid.
Task<Ref<Session>> CheatGoogleLoginService::TrySilentLogin(bool createAccountIfDoesntExist) {
    co_return co_await Login(createAccountIfDoesntExist, std::nullopt);
}

Task<Ref<Session>> CheatGoogleLoginService::Login(bool createAccountIfDoesntExist, std::optional<std::string> id) {
    // Only a missing `id` falls back to the developer's account; an empty string counts as given.
    const std::string token = id.value_or(_cheatAccount);
    const Json claims = ClaimsOf(token);
    // The token's subject claim serves as the user's ID: "sub": "123" signs in as "123", while a
    // numeric 123 is refused.
    const Json* subject = claims.Find("sub");
    if (!subject || !subject->IsString())
        throw GeneralLoginError("The developer's Google token names no account");
    const Ref<Session> session =
        co_await LoginWithToken(token, subject->AsString(), createAccountIfDoesntExist, SessionCheck::Present);
    // A sign-in that gave no session has not happened.
    if (session)
        Preferences::SetInt(IS_LOGGED_IN_KEY, 1);
    co_return session;
}

Task<> CheatGoogleLoginService::TrySignOut() {
    const Ref<Session> session = ConnectionModel::Session;
    if (!session || !ConnectionModel::Client)
        throw GeneralLoginError("No session to sign out of");
    // Asked for before the flag is cleared, so a request that throws leaves the method signed in.
    const Account account = co_await ConnectionModel::Client->GetAccount(session);
    Preferences::SetInt(IS_LOGGED_IN_KEY, 0);
    OnLoggedOutAccount.Invoke(account);
}

std::map<std::string, SaveKeyType> CheatGoogleLoginService::GetSaveKeys() const {
    // The flag is all this method stores; the token stays in the settings and needs no restoring.
    return {{IS_LOGGED_IN_KEY, SaveKeyType::Integer}};
}

}
