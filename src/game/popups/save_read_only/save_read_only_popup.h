#pragma once

#include "core/fsm/states.h"
#include "core/views/view_service.h"
#include "game/features/server/cloud_save.h"
#include "runtime/container.h"
#include "runtime/inject.h"

namespace Pelagrin::Game::Popups {

/// Why what the player has won is not kept.
enum class SaveTrouble {
    /// The save can be read but not written.
    ReadOnly,
    /// The save could be written, and its writes now fail, as on a full disk.
    WritesFail,
    /// The save that this device last wrote was damaged at the start, and a new game began.
    FoundDamaged,
    /// As `FoundDamaged`, and the account's copy on the game server became the save in its place.
    FoundDamagedCopyRestored,
    /// The save found at the start lacked the last writes that this device made, and the game went on from it.
    FoundOlder,
    /// The file that names this device to the game server was damaged, and the device has a new name.
    DeviceIdMadeAnew,
    /// The device's name can't be kept beside a save that can be written: the next start won't know it.
    DeviceIdNotKept,
};

class SaveReadOnlyPopupViewInput final : public Object {
public:
    SaveReadOnlyPopupViewInput() = default;
    explicit SaveReadOnlyPopupViewInput(SaveTrouble trouble) : Trouble(trouble) {}

    SaveTrouble Trouble = SaveTrouble::ReadOnly;
    /// The player closed the popup, rather than a change of screen taking it away.
    bool IsRead = false;
};

/// Says that what is played now is not kept: the save can be read but not written, or its writes fail.
class ISaveReadOnlyPopupView : public IView<SaveReadOnlyPopupViewInput> {
public:
    Event<> OnCloseClick;

    virtual void Say(SaveTrouble trouble) = 0;
};

/// Shows the popup when the player can first see it: a main screen or a puzzle, with no curtain. For a save that
/// can't be written, was found damaged or lacked its last writes, and for a device's name that was lost or can't be
/// kept, once a session; for writes that fail, each time they start failing.
class SaveReadOnlyRule final : public IInitializable {
public:
    void Initialize() override;

private:
    Task<> Tell(SaveTrouble trouble);
    Task<> WatchWrites();
    Task<> WatchDeviceId();

    Inject<Core::FSM::IStateMachine> _states;
    Inject<IViewService> _views;
    Inject<Features::Server::ServerPersistenceService> _serverPersistence;
};

}
