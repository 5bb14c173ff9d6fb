#pragma once

#include "runtime/fields.h"

#include <optional>
#include <string>
#include <vector>

namespace Pelagrin::Game::Features::Server {

/// A switch between accounts under way (the login popup's sign-in or sign-out), kept in the preferences from before
/// its first request until the game plays as the account it led to with that account's copy settled, or the switch
/// was given up. A start that finds it finishes or undoes a switch that a kill cut off halfway.
struct AccountSwitchRecord {
    static constexpr const char* KEY = "AccountSwitchUnderWay";

    /// The account left; empty for a device without a session.
    std::string From;
    /// The account entered, once its session was in hand; it is kept in the same frame as that session's keys.
    std::string To;
    /// The transactions of the save's purchases that the copy of the account left was known to list when the device
    /// left it: they stay with that account, the save lists them no more once another account is entered, and a copy
    /// of the account entered that replaces the save owes none of them.
    std::vector<std::string> LeftWith;
    /// The sign-in methods' keys as they stood before the switch, as `AuthDataBackUp` keeps them.
    std::string Keys;
    /// Whether the game goes on from the copy of the account entered whatever the save holds, as after a sign-out;
    /// otherwise the two are compared.
    bool TakesTheAccountsCopy = false;

    FIELDS(From, To, LeftWith, Keys, TakesTheAccountsCopy);

    static std::optional<AccountSwitchRecord> Read();
    /// Before the switch's first request.
    static void Begin(std::string from, std::string keys, bool takesTheAccountsCopy);
    /// The account left lists these purchases of the save.
    static void LeftWithThePurchases(std::vector<std::string> transactions);
    /// A session is kept: one of another account than the one left is the account entered, and the record is
    /// answered then.
    static std::optional<AccountSwitchRecord> Entered(const std::string& userId);
    static void Clear();
    /// The game plays as `userId` with that account's copy settled: a switch to it is over.
    static void SettledOn(const std::string& userId);
};

}
