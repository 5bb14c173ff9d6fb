/*
 * Tells the player when progress or the device's name is not being kept, and waits for a moment
 * when the popup can be seen. At the start the rule picks the trouble from the state of the stored
 * preferences, and two watchers then wait for trouble that appears later. Each popup gets its own
 * input, which carries the trouble in and brings back whether the player closed it. The view turns
 * the trouble into localization keys for the title and description.
 */
#include "game/popups/save_read_only/save_read_only_popup.h"

#include "core/views/popup_view.h"
#include "core/views/view_controller.h"
#include "engine/scene/scenes.h"
#include "engine/text/text.h"
#include "game/components/curtains/curtain.h"
#include "game/features/server/account.h"
#include "game/installers/installer_registry.h"
#include "runtime/loop.h"
#include "runtime/preferences.h"

namespace Pelagrin::Game::Popups {

namespace {

// True in the two states where the player can see a popup, and with no curtain in the scene. The
// states are told apart by their type names as text, so renaming either class would still compile
// but keep the popups from appearing there.
bool IsPlayerLooking(const Core::FSM::IStateMachine& states) {
    const Ref<Core::FSM::IStateBase> state = states.CurrentState();
    if (!state || Scenes::FindFirst<Components::ICurtain>())
        return false;
    const std::string name = TypeNameOf(*state);
    return name == "GameState" || name == "MahjongState";
}

}

class SaveReadOnlyPopupView final : public PopupView<ISaveReadOnlyPopupView> {
    void WhenCreated() override {
        Forward(_okButton, OnCloseClick);
        ForwardClose(OnCloseClick);
    }

    // Changes only what differs from the texts the labels already have: `ReadOnly` keeps both,
    // `WritesFail` replaces the description, and the rest replace title and description.
    void Say(SaveTrouble trouble) override {
        switch (trouble) {
        case SaveTrouble::ReadOnly:
            return;
        case SaveTrouble::WritesFail:
            _description->SetKey("ui/save_read_only/description_failing");
            return;
        case SaveTrouble::FoundDamaged:
            _title->SetKey("ui/save_read_only/title_damaged");
            _description->SetKey("ui/save_read_only/description_damaged");
            return;
        case SaveTrouble::FoundDamagedCopyRestored:
            _title->SetKey("ui/save_read_only/title_damaged");
            _description->SetKey("ui/save_read_only/description_damaged_restored");
            return;
        case SaveTrouble::FoundOlder:
            _title->SetKey("ui/save_read_only/title_lost");
            _description->SetKey("ui/save_read_only/description_lost");
            return;
        case SaveTrouble::DeviceIdMadeAnew:
            _title->SetKey("ui/save_read_only/title_device");
            _description->SetKey("ui/save_read_only/description_device_damaged");
            return;
        case SaveTrouble::DeviceIdNotKept:
            _title->SetKey("ui/save_read_only/title_device");
            _description->SetKey("ui/save_read_only/description_device_not_kept");
            return;
        }
    }

    Handle<Button> _okButton;
    Handle<Text> _title;
    Handle<Text> _description;

    FIELDS_AFTER(PopupViewBase, _okButton, _title, _description);
};

class SaveReadOnlyPopupViewController final : public PopupController<ISaveReadOnlyPopupView> {
public:
    Task<> StartFlow() override {
        // `IsRead` is set by the player's own close and nowhere else here, so a popup that a
        // change of screen took away still has false. `WatchWrites` relies on this to decide
        // whether to show it again.
        _view->OnCloseClick.Subscribe(this, [this] {
            _input->IsRead = true;
            _closed.TrySet();
        });
        // The texts are set before the popup is shown, so it never appears with those of another
        // trouble.
        _view->Say(_input->Trouble);
        co_await ShowView();
        co_await _closed;
    }

private:
    CompletionSource<> _closed;
};

REGISTER_TYPE(SaveReadOnlyPopupView);
REGISTER_VIEW(ISaveReadOnlyPopupView, Popup, SaveReadOnlyPopupViewController);

// The device watcher starts first because the read-only branch returns early, and a damaged name
// is worth telling there too. A read-only save is not watched for failing writes. For a writable
// one, damage found at the start goes before lost writes, so at most one of the two is told, and
// the write watcher starts in any case.
void SaveReadOnlyRule::Initialize() {
    WatchDeviceId();
    if (Preferences::IsReadOnly()) {
        Tell(SaveTrouble::ReadOnly);
        return;
    }
    if (Preferences::WasFoundDamaged())
        Tell(SaveTrouble::FoundDamaged);
    else if (Preferences::LostWrites() > 0)
        Tell(SaveTrouble::FoundOlder);
    WatchWrites();
}

Task<> SaveReadOnlyRule::Tell(SaveTrouble trouble) {
    // The condition holds its own reference to the state machine and does not reach through `this`
    // while it waits.
    const Ref<Core::FSM::IStateMachine> states = _states;
    co_await WaitUntil([states] { return IsPlayerLooking(*states); });
    // The start before the player looks may have put the account's copy in the damaged save's place.
    if (trouble == SaveTrouble::FoundDamaged && _serverPersistence->HasTakenCopy())
        trouble = SaveTrouble::FoundDamagedCopyRestored;
    co_await _views->Show<ISaveReadOnlyPopupView>(Make<SaveReadOnlyPopupViewInput>(trouble));
}

// Runs for the whole session, one popup per round. If the player closes it, the loop waits for the
// writes to recover, so the next popup belongs to a new failure. If it was taken away, the loop
// goes straight back to the first wait and shows it again once the player is looking, provided the
// writes still fail.
Task<> SaveReadOnlyRule::WatchWrites() {
    const Ref<Core::FSM::IStateMachine> states = _states;
    for (;;) {
        // The store keeps trying on its own; a failure that passes before the player looks is not worth a word.
        co_await WaitUntil([states] { return Preferences::IsFailing() && IsPlayerLooking(*states); });
        // Made anew in each round, so `IsRead` starts as false and an earlier close can't count
        // for this popup.
        const auto input = Make<SaveReadOnlyPopupViewInput>(SaveTrouble::WritesFail);
        co_await _views->Show<ISaveReadOnlyPopupView>(input);
        // One that the end of a level took away comes back on the next screen.
        if (input->IsRead)
            co_await WaitUntil([] { return !Preferences::IsFailing(); });
    }
}

/// The device's name is read at its first sign-in, which may come in the middle of play.
Task<> SaveReadOnlyRule::WatchDeviceId() {
    using Features::Server::AccountFiles;
    // With no trouble this wait simply lasts; the rest runs at most once, as there is no loop.
    co_await WaitUntil([] { return AccountFiles::DeviceIdTrouble() != AccountFiles::Trouble::None; });
    // A save that can't be written says so already, and nothing of the session is kept.
    if (AccountFiles::DeviceIdTrouble() == AccountFiles::Trouble::NotKept && Preferences::IsReadOnly())
        co_return;
    // `None` has been ruled out by the wait above, so whatever is not `MadeAnew` is told as a name
    // that can't be kept.
    co_await Tell(AccountFiles::DeviceIdTrouble() == AccountFiles::Trouble::MadeAnew ? SaveTrouble::DeviceIdMadeAnew
                                                                                     : SaveTrouble::DeviceIdNotKept);
}

REGISTER_RULE(GlobalServices, SaveReadOnlyRule);

}
