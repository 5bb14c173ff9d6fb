#pragma once

#include "platform/platform_settings.h"
#include "runtime/event.h"
#include "runtime/task.h"

#include <optional>
#include <vector>

namespace Pelagrin::Platform {

/// What the desktop's sign-in stand-ins share: the settings' answer, or the player's in a chooser drawn by the game,
/// picks one of the test identities.
class TestIdentityChooser {
public:
    /// The errors a sign-in fails with, each in its provider's own words.
    template <class Error>
    struct Refusals {
        Error Failed;
        Error Cancelled;
        Error NoSuchIdentity;
    };

    /// Asks whoever listens to `wanted` to choose among the identities; with no one listening, the choice is
    /// cancelled.
    template <class Identity>
    Task<std::optional<int>> Ask(Event<std::vector<Identity>>& wanted, const std::vector<Identity>& identities) {
        _choice.emplace();
        const Task<std::optional<int>> choice = _choice->GetTask();
        if (!wanted.HasSubscribers())
            _choice->TrySet(std::nullopt);
        else
            wanted.Invoke(identities);
        return choice;
    }
    void Answer(std::optional<int> identity) {
        if (_choice)
            _choice->TrySet(identity);
    }

    /// The identity that signs in, as the settings answer and, for `Ask`, as `asked` was chosen; otherwise throws
    /// the refusal that fits.
    template <class Identity, class Error>
    static const Identity& Chosen(SignInAnswer answer, int pick, std::optional<int> asked,
                                  const std::vector<Identity>& identities, const Refusals<Error>& refusals) {
        std::optional<int> chosen;
        switch (answer) {
        case SignInAnswer::Ask:
            chosen = asked;
            break;
        case SignInAnswer::Pick:
            chosen = pick;
            break;
        case SignInAnswer::Cancel:
            break;
        case SignInAnswer::Fail:
            throw refusals.Failed;
        }
        if (!chosen)
            throw refusals.Cancelled;
        if (*chosen < 0 || *chosen >= static_cast<int>(identities.size()))
            throw refusals.NoSuchIdentity;
        return identities[static_cast<size_t>(*chosen)];
    }

private:
    std::optional<CompletionSource<std::optional<int>>> _choice;
};

}
