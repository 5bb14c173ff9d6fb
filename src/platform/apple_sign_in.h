#pragma once

#include "runtime/enums.h"
#include "runtime/event.h"
#include "runtime/fields.h"
#include "runtime/task.h"

#include <stdexcept>

namespace Pelagrin::Platform {

/// An Apple ID the player may sign in with.
struct AppleIdentity {
    /// The stable user id that Apple gives this game for the account.
    std::string Subject;
    std::string Email;
    std::string Name;

    FIELDS(Subject, Email, Name);
};

/// What a sign-in delivers. Only an Apple ID credential carries an identity token; a stored password does not.
ENUM(AppleCredentialKind, AppleId, Password);

struct AppleCredential {
    AppleCredentialKind Kind = AppleCredentialKind::AppleId;
    std::string UserId;
    /// The identity token's bytes, which are UTF-8 text.
    std::string IdentityToken;
    std::string Email;
    std::string FullName;
};

/// Whether the game may still use an Apple ID it was given.
ENUM(AppleCredentialState, Revoked = 0, Authorized = 1, NotFound = 2, Transferred = 3);

/// A sign-in or a question that Apple did not answer. `Code` follows Apple's authorization errors.
struct AppleSignInError : std::runtime_error {
    static constexpr int Unknown = 1000;
    static constexpr int Canceled = 1001;
    static constexpr int InvalidResponse = 1002;
    static constexpr int NotHandled = 1003;
    static constexpr int Failed = 1004;

    AppleSignInError(int code, const std::string& message) : runtime_error(message), Code(code) {}

    int Code;
};

/// The phone's Sign in with Apple. Each call answers on a later frame, or fails with `AppleSignInError`.
class IAppleSignIn : public virtual Object {
public:
    /// An interactive sign-in wants the player to confirm an Apple ID; the game answers with `AnswerChooser`.
    Event<std::vector<AppleIdentity>> OnChooserWanted;
    /// The player withdrew the game's access to the Apple ID, in the phone's settings.
    Event<> OnCredentialsRevoked;

    /// False where the phone has no Sign in with Apple: nothing else may then be called.
    virtual bool IsSupported() const = 0;
    /// Asks for the full name and the e-mail, with no nonce and no state.
    virtual Task<AppleCredential> SignInWithAppleId() = 0;
    /// The credential the phone holds already, without a dialog.
    virtual Task<AppleCredential> QuickSignIn() = 0;
    virtual Task<AppleCredentialState> GetCredentialState(std::string userId) = 0;
    /// None cancels.
    virtual void AnswerChooser(std::optional<int> identity) = 0;
    /// The Apple ID of this run's last credential, with the name and e-mail it gave; none before one.
    virtual std::optional<AppleIdentity> SignedInAccount() const { return std::nullopt; }
};

}
