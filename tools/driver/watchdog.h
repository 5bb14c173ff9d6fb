#pragma once

#include "runtime/diagnostics.h"
#include "runtime/json.h"

#include <deque>
#include <map>
#include <optional>
#include <set>

namespace Pelagrin {

class Driver;

/// Looks over a long run: stops it at the first thing that must never happen, and keeps count of what did happen.
class Watchdog {
public:
    explicit Watchdog(Driver& driver);

    /// For a run on damaged data, where only a game that stops answering is a failure.
    bool ExpectsDamage = false;

    /// Counts something that the player did, and keeps it for the account of a failure.
    void Note(const std::string& deed, const std::string& detail = {});
    /// Counts a logged error that ends so as a warning, for a state that the run brings about on purpose, until
    /// `Unexpect`.
    void Expect(std::string ending) { _expectedErrors.insert(std::move(ending)); }
    void Unexpect(const std::string& ending) { _expectedErrors.erase(ending); }
    /// Throws when an error was logged, a balance is below zero or the main screen stays over a level.
    void Check();
    /// Throws, with the state of the game and the last deeds.
    [[noreturn]] void Fail(const std::string& what) const;

    /// Game time since it was made. Moving the date does not count.
    double Seconds() const;
    /// `seconds`, the `deeds` and `warnings` with their counts, and the `views` that were met.
    Json Report() const;

private:
    /// Takes the logged errors, but for those that only repeat why the game server could not be reached.
    std::vector<std::string> TakeErrors();
    void CheckBalances() const;
    void CheckMainScreenOverLevel();
    void NoteViews();
    /// Counts the view as met when one of that type is in the scene and active.
    template <class View>
    void NoteShown(std::string_view name);

    Driver& _driver;
    std::int64_t _firstFrame;
    std::deque<std::string> _lastDeeds;
    std::map<std::string, int> _deeds;
    std::map<std::string, int> _warnings;
    std::set<std::string> _views;
    std::set<std::string> _expectedErrors;
    /// Why the game server could not be reached, as the client warned of it.
    std::set<std::string, std::less<>> _connectionFailures;
    /// Since when the main screen has shown while a level runs, if it does.
    std::optional<double> _mainScreenOverLevelSince;
    Diagnostics::Listener _listener;
};

}
