#pragma once

#include "game/features/server/cloud_save.h"
#include "runtime/enums.h"
#include "runtime/task.h"

namespace Pelagrin::Core::FSM {
class IStateMachine;
}
namespace Pelagrin::Core::ViewSystem {
class IViewService;
}
namespace Pelagrin::Game::Popups {
class UpdateBlocker;
}

namespace Pelagrin::Game::Features::Server {

class ServerCloudSavesStatusService;

/// What a check before a flow found: the flow goes on (`Ok`: the two copies were compared, and any upload it called
/// for is on its way), the game starts over on the server's copy (`MustReload`), or the server's copy could not be
/// compared (`NotCompared`: no word from the server), which a flow goes on past as well, the next check trying again.
ENUM(VersionConflictResponse, Ok = 0, MustReload = 1, NotCompared = 2);

/// Whether another device has saved a newer progress since this one loaded it.
class VersionConflictCheckService : public virtual Object {
public:
    virtual bool ShouldCheckVersionConflict() = 0;
    virtual Task<VersionConflictResponse> CheckVersionConflict() = 0;
};

/// Before a level or a purchase, whether another device has saved since this one: the fuller copy wins. A flow
/// waits for the server's answer a moment only: past that it goes on, and what the check finds later (the server's
/// copy is fuller, or a newer game saved it) is settled when the next flow asks.
class ServerVersionConflictCheckService final : public VersionConflictCheckService {
public:
    static constexpr float AnswerGraceSeconds = 1;

    bool ShouldCheckVersionConflict() override { return true; }
    Task<VersionConflictResponse> CheckVersionConflict() override;
    /// The same check with no flow waiting for it, as after an upload that the server refused for its version: a
    /// fuller save goes up over the server's version, and a fuller copy is loaded when the next flow asks. Answers
    /// what became of the save: `Saved` once the upload that it starts has landed; `RefusedForVersion` when the
    /// server's copy is the fuller one (`TakeDueReload` hands it over once it is in hand); otherwise the save has not
    /// reached the copy, and the answer says why.
    Task<Core::Services::SaveOutcome> CheckBehindThePlayer();
    /// The fuller copy of the account signed in that a check found after its flow had gone on, for the game to go on
    /// from now rather than at the next level: none when no reload is due, or the one due is of another account.
    std::optional<FetchedCopy> TakeDueReload();
    /// That copy, left where it is; null for none.
    const FetchedCopy* DueCopy() const { return _due == Due::Reload && _dueCopy ? &*_dueCopy : nullptr; }

private:
    enum class Due { Nothing, Update, Reload };

    /// What one check found, and what became of the save.
    struct Finding {
        VersionConflictResponse Response = VersionConflictResponse::Ok;
        Core::Services::SaveOutcome Save = Core::Services::SaveOutcome::NotSent;
        /// The upload of the fuller save that the check started.
        std::optional<Task<Core::Services::SaveOutcome>> Upload;
    };

    Task<Finding> Check();
    VersionConflictResponse Reload(FetchedCopy copy);

    std::optional<Task<Finding>> _check;
    /// Whether a flow still waits for the check under way.
    bool _isWaitedFor = false;
    Due _due = Due::Nothing;
    /// The server's fuller copy, in hand, that a due reload makes the save.
    std::optional<FetchedCopy> _dueCopy;
    Inject<ServerCloudSavesStatusService> _statusService;
    Inject<Core::Services::IPersistenceService> _persistenceService;
    Inject<ServerPersistenceService> _serverPersistence;
    Inject<INakamaCommunicationService> _nakamaService;
    Inject<Core::ViewSystem::IViewService> _viewService;
    Inject<Popups::UpdateBlocker> _updateBlocker;
    Inject<Core::FSM::IStateMachine> _stateMachine;
};

}
