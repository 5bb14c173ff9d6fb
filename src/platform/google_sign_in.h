#pragma once

#include "runtime/event.h"
#include "runtime/fields.h"
#include "runtime/task.h"

#include <stdexcept>

namespace Pelagrin::Platform {

/// A Google account the player may sign in with.
struct GoogleIdentity {
    std::string Subject;
    std::string Email;
    std::string Name;

    FIELDS(Subject, Email, Name);
};

/// A sign-in that did not give a token. `Status` follows the sign-in library's codes: 2 is a cancellation by the
/// player, 4 asks for an interactive sign-in, others are failures.
struct GoogleSignInError : std::runtime_error {
    static constexpr int Cancelled = 2;
    static constexpr int SignInRequired = 4;
    static constexpr int InternalError = 8;

    GoogleSignInError(int status, const std::string& message) : runtime_error(message), Status(status) {}

    int Status;
};

/// The phone's Google sign-in: it answers an identity token for the game's server, or fails.
class IGoogleSignIn : public virtual Object {
public:
    /// An interactive sign-in wants the player to pick an account; the game answers with `AnswerChooser`.
    Event<std::vector<GoogleIdentity>> OnChooserWanted;

    /// The identity token; a silent sign-in uses the account signed in last, and shows nothing.
    virtual Task<std::string> SignIn(bool silent) = 0;
    /// None cancels.
    virtual void AnswerChooser(std::optional<int> identity) = 0;
    virtual void SignOut() = 0;
    /// The account signed in last, as the phone's library keeps it across launches; none before a sign-in.
    virtual std::optional<GoogleIdentity> SignedInAccount() const { return std::nullopt; }
};

}
