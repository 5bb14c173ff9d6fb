#include "game/features/server/login_popup_rule.h"

#include "core/extensions/container_extensions.h"
#include "core/logging/log.h"
#include "core/services/persistence_service.h"
#include "core/views/view_service.h"
#include "game/features/progress_system/player_progress_model.h"
#include "game/features/progress_system/shop_progress.h"
#include "game/features/server/account_switch_record.h"
#include "game/features/server/cheat_login.h"
#include "game/features/server/cloud_save.h"
#include "game/features/server/cloud_saves_status_service.h"
#include "game/features/server/social_login.h"
#include "game/features/server/version_conflict_check_service.h"
#include "game/features/shop/core/lost_purchase_controller.h"
#include "game/popups/loader_overlay/loader_overlay_popup.h"
#include "game/popups/login/login_popup.h"
#include "game/popups/no_connection/no_connection_popup.h"
#include "game/popups/update/update_popup.h"
#include "platform/platform_settings.h"
#include "runtime/preferences.h"

#include <algorithm>
#include <optional>

namespace Pelagrin::Game::Features::Server {

using Core::ViewSystem::ViewResponseType;
using Popups::LoginResponse;
using Popups::LoginViewState;

namespace {

/// The menu's way to save the progress with an account of Google or Apple: a loop over the popup's main state until
/// the player leaves it, or a sign-in switches the account.
class LoginPopupRule final : public ILoginPopupRule {
public:
    bool IsSignInAvailable() const override { return ConnectionModel::Client != nullptr; }

    Task<AccountSwitch> StartLoginPopupFlow() override {
        MainMenuAnswer answer = co_await OpenMainLoginMenu();
        while (answer.HasInternet && answer.Output.Type == ViewResponseType::Ok &&
               answer.Output.Result != LoginServiceName::None) {
            const LoginServiceName chosen = answer.Output.Result;
            const AccountSwitch change = _login->IsServiceLoggedIn(chosen) ? co_await Logout(chosen, answer.Output)
                                                                           : co_await Login(chosen, answer.Output);
            if (change != AccountSwitch::None)
                co_return change;
            answer = co_await OpenMainLoginMenu();
        }
        co_return TakeTheAccountsFullerCopy();
    }

private:
    struct MainMenuAnswer {
        bool HasInternet = false;
        LoginResponse Output = LoginResponse::Cancel();
    };

    Task<MainMenuAnswer> OpenMainLoginMenu() {
        MainMenuAnswer answer;
        answer.HasInternet = co_await CheckInternetConnection();
        if (!answer.HasInternet)
            co_return answer;
        answer.Output = co_await ShowLoginPopup(LoginViewState::Authorize, LoginServiceName::None);
        answer.HasInternet = co_await CheckInternetConnection();
        co_return answer;
    }

    Task<AccountSwitch> Login(LoginServiceName serviceName, LoginResponse result) {
        if (result.Type != ViewResponseType::Ok)
            co_return AccountSwitch::None;
        _views->Show<Popups::ILoaderOverlayView>();
        const bool hadSession = ConnectionModel::Session != nullptr;
        // The account the device played on last, whose copy the version it keeps is of: a lapsed session leaves it
        // in the preferences.
        const std::string playedOn = hadSession ? ConnectionModel::UserId()
                                                : Preferences::GetString(ConnectionModel::CONNECTION_MODEL_USER_ID_KEY);
        // From before the step's first request, a start after a kill can finish or undo it.
        AccountSwitchRecord::Begin(playedOn, _backup->Snapshot(), false);
        const std::optional<AccountSaved> before = co_await SaveTheAccountSignedIn(true);
        if (!before)
            co_return co_await CouldNotLeave(serviceName);
        // A session that the server no longer takes, and that no method renewed, was no session to save with.
        const bool hadLiveSession = hadSession && *before != AccountSaved::NoSession;
        Log::Server::Info("Attempting to log in to {0}.", ToString(serviceName));
        _backup->Store();
        const LoginServiceResponse answer = _settings->RunsAsEditor()
                                                ? co_await _cheatLogin->ForceLoginService(serviceName)
                                                : co_await _login->ForceLoginService(serviceName, true);
        LoginViewState state = LoginViewState::LoginError;
        AccountSwitch change = AccountSwitch::None;
        bool saved = true;
        switch (answer) {
        case LoginServiceResponse::Success:
            // Without a session to leave, the identity may still have led to another account than the one the
            // device played on: that is a switch, and nothing is laid over the other account's version.
            if (ConnectionModel::Session && !playedOn.empty() && ConnectionModel::UserId() != playedOn) {
                Log::Server::Info("[LoginPopupRule] The sign-in leads to another account than the one played on");
                change = co_await ProgressAfterSwitch();
                state = LoginViewState::LoginSuccess;
                break;
            }
            // A player whose session had lapsed is back on the account, and what was played meanwhile goes up now
            // rather than with the next level. All of it: the change log lives in memory only, so after a quit it no
            // longer holds what waited. The upload is conditional on the copy this device last saw, so it never
            // overwrites one that another device wrote meanwhile; when it meets another copy, the two are compared.
            // The popup says that the progress is saved only once that upload has landed.
            if (!hadLiveSession && ConnectionModel::Session)
                saved = GuestAccountBackupService::HoldsTheSave(co_await _guestBackup->UploadTheWholeSave());
            // Where the account's copy is the fuller one, the game goes on from it now, and the popup says so rather
            // than that the progress is saved.
            change = TakeTheAccountsFullerCopy();
            // The save laid over a copy that listed purchases it lacked owes them: they are granted here, where the
            // player stands, and reach the copy before the popup says that the progress is saved.
            if (change == AccountSwitch::None)
                saved = co_await GrantWhatWaits() && saved;
            state = LoginViewState::LoginSuccess;
            break;
        case LoginServiceResponse::SuccessWithAccountSwitch:
            change = co_await ProgressAfterSwitch();
            state = LoginViewState::LoginSuccess;
            break;
        case LoginServiceResponse::OperationCanceled:
            state = LoginViewState::LoginCancel;
            break;
        case LoginServiceResponse::VersionTooOldException:
            co_await UndoTooOld(serviceName);
            break;
        default:
            break;
        }
        // A sign-in that failed leaves the method's keys as they were, so that no start tries the identity on its own.
        if (state != LoginViewState::LoginSuccess && answer != LoginServiceResponse::VersionTooOldException)
            PutBackTheKeysOfBefore();
        EndTheRecordUnlessEntered();
        if (_views->IsCreatedOrShown<Popups::ILoaderOverlayView>())
            co_await _views->HideView<Popups::ILoaderOverlayView>();
        co_await ShowLoginPopup(state, serviceName, change, saved);
        // After the account was switched, the game starts over on the other account: the backup is kept, and a
        // switch that then fails is undone.
        co_return change;
    }

    // An identity that leads to another account never starts the player over on less than the device holds: the
    // other account's progress is taken only when it is as far along or further, by the start's own comparison, and
    // only once it is in hand. Otherwise the account takes the device's whole save, which the start that follows
    // uploads to it.
    Task<AccountSwitch> ProgressAfterSwitch() {
        // The version of the copy on the account that was left means nothing on this one.
        Preferences::DeleteKey(ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY);
        Preferences::DeleteKey(ServerPersistenceService::UNANSWERED_UPLOAD_KEY);
        const auto infos = co_await _status->GetStorageObjectInfo();
        if (!infos.IsAnswered()) {
            Log::Server::Warn("[LoginPopupRule] The new account's copy could not be compared: the start compares it");
            co_return AccountSwitch::Unsettled;
        }
        const bool hasCopy = std::ranges::find(*infos, StorageKeyConsts::COLLECTION_PROGRESS_NAME,
                                               &StorageObjectInfoModel::Collection) != infos->end();
        if (hasCopy && _status->Prioritize(*infos) != CanLoadStatus::MustUpload) {
            // The save gives way to that copy only once it is in hand: the start that follows makes it the save.
            std::optional<FetchedCopy> copy = co_await _serverPersistence->FetchServerCopy();
            if (!copy) {
                Log::Server::Warn("[LoginPopupRule] The new account's copy did not come: the start compares it");
                co_return AccountSwitch::Unsettled;
            }
            ServerPersistenceService::KeepForStart(std::move(*copy));
            co_return AccountSwitch::ToAccountsProgress;
        }
        Log::Server::Info("[LoginPopupRule] The new account holds {0}: it takes this device's progress",
                          hasCopy ? "less progress than this device" : "no progress");
        co_return AccountSwitch::WithDevicesProgress;
    }

    Task<AccountSwitch> Logout(LoginServiceName serviceName, LoginResponse result) {
        if (result.Type != ViewResponseType::Ok)
            co_return AccountSwitch::None;
        Log::Server::Info("Attempting to log out of {0}.", ToString(serviceName));
        result = co_await ShowLoginPopup(LoginViewState::LogoutConfirmation, serviceName);
        if (result.Type != ViewResponseType::Ok)
            co_return AccountSwitch::None;
        // Asked before the loader comes up, which would lie over the popup's buttons.
        if (!co_await CheckInternetConnection())
            co_return AccountSwitch::None;
        _views->Show<Popups::ILoaderOverlayView>();
        // Signed out of the last identity, the device may leave the identity's account for its own, and start over
        // on that one's copy: the account left first gets what it has not received, or the sign-out waits.
        AccountSwitchRecord::Begin(ConnectionModel::UserId(), _backup->Snapshot(), true);
        if (!co_await SaveTheAccountSignedIn(false))
            co_return co_await CouldNotLeave(serviceName);
        _backup->Store();
        LoginServiceResponse answer = LoginServiceResponse::GeneralError;
        try {
            answer = co_await _login->Logout(serviceName);
        } catch (const std::exception& error) {
            Log::Server::Info("The sign-out failed: {0}", error.what());
        }
        if (answer == LoginServiceResponse::VersionTooOldException) {
            _backup->Restore();
            co_await OfferUpdate();
        }
        EndTheRecordUnlessEntered();
        if (_views->IsCreatedOrShown<Popups::ILoaderOverlayView>())
            co_await _views->HideView<Popups::ILoaderOverlayView>();
        // Only a way back in hand signs the player out: otherwise the method, the account and its session stay.
        const bool signedOut =
            answer == LoginServiceResponse::Success || answer == LoginServiceResponse::SuccessWithAccountSwitch;
        if (!signedOut || _login->IsServiceLoggedIn(serviceName) || !ConnectionModel::Session) {
            co_await ShowLoginPopup(LoginViewState::LoginError, serviceName);
            co_return AccountSwitch::None;
        }
        co_await ShowLoginPopup(LoginViewState::LogoutSuccessful, serviceName);
        // Signed out, the player has the device's own account back, and its progress.
        co_return answer == LoginServiceResponse::SuccessWithAccountSwitch ? AccountSwitch::ToAccountsProgress
                                                                           : AccountSwitch::None;
    }

    // The account signed in must hold what the device holds before the device links an identity to it or leaves it:
    // the whole save goes up, and what the copy listed and the save lacked, owed by that upload, is granted here,
    // where the player stands, so that it reaches that copy. None when that is not known to have landed; else where
    // the save stood with the account (`NoSession` when there was no session to save with).
    Task<std::optional<AccountSaved>> SaveTheAccountSignedIn(bool withoutSessionAsGuest) {
        const AccountSaved saved = withoutSessionAsGuest ? co_await _guestBackup->TryBackupGuestAccount()
                                                         : co_await _guestBackup->SaveToTheAccountSignedIn();
        if (saved == AccountSaved::NotSaved)
            co_return std::nullopt;
        // Without a session, or on an account that a newer game used, the copy is not read: the save's purchases
        // that it is known to list stay with it all the same.
        if (saved != AccountSaved::Whole) {
            if (const std::optional<AccountSwitchRecord> record = AccountSwitchRecord::Read())
                AccountSwitchRecord::LeftWithThePurchases(ServerPersistenceService::ListedBy(record->From));
            co_return saved;
        }
        // A copy fuller than the save takes nothing of it: the game goes on from that copy, or leaves it as it is.
        const FetchedCopy* fuller = _versionCheck->DueCopy();
        if (fuller && fuller->UserId != ConnectionModel::UserId())
            fuller = nullptr;
        if (!fuller && !co_await GrantWhatWaits())
            co_return std::nullopt;
        if (!_views->IsCreatedOrShown<Popups::ILoaderOverlayView>())
            _views->Show<Popups::ILoaderOverlayView>();
        // The save's purchases that the account's copy lists now stay with that account through a switch, and so do
        // those it still owes, which the upload listed beside them.
        std::vector<std::string> listed;
        std::vector<ProgressSystem::DeliveredPurchase> held = _purchases->Delivered();
        std::ranges::copy(_purchases->Owed(), std::back_inserter(held));
        for (const ProgressSystem::DeliveredPurchase& purchase : held)
            if (!fuller || std::ranges::find(fuller->Model->PurchasesModel.Delivered, purchase.TransactionId,
                                             &ProgressSystem::DeliveredPurchase::TransactionId) !=
                               fuller->Model->PurchasesModel.Delivered.end())
                listed.push_back(purchase.TransactionId);
        AccountSwitchRecord::LeftWithThePurchases(std::move(listed));
        co_return saved;
    }

    // Nothing was signed in or out: the player stays on the account, with its session and its save, and the next tap
    // tries again.
    Task<AccountSwitch> CouldNotLeave(LoginServiceName serviceName) {
        Log::Server::Warn("[LoginPopupRule] The account's copy is not known to hold what the device holds: the device "
                          "stays on it");
        AccountSwitchRecord::Clear();
        if (_views->IsCreatedOrShown<Popups::ILoaderOverlayView>())
            co_await _views->HideView<Popups::ILoaderOverlayView>();
        co_await ShowLoginPopup(LoginViewState::LoginError, serviceName);
        co_return AccountSwitch::None;
    }

    void PutBackTheKeysOfBefore() {
        if (const std::optional<AccountSwitchRecord> record = AccountSwitchRecord::Read();
            record && AuthDataBackUp::PutBack(record->Keys))
            _login->ReinitializeLoggedInServicesList();
    }

    // A step that entered no other account is over; one that did ends once the game plays there with its copy.
    static void EndTheRecordUnlessEntered() {
        if (const std::optional<AccountSwitchRecord> record = AccountSwitchRecord::Read(); record && record->To.empty())
            AccountSwitchRecord::Clear();
    }

    // A whole save that the server refused for its version, from this popup, was compared with the account's copy
    // behind the player: where that copy is the fuller one and in hand, the game goes on from it as the popup closes,
    // as it would at the next level, and what this device bought and the copy lacks is owed and granted into it.
    AccountSwitch TakeTheAccountsFullerCopy() {
        std::optional<FetchedCopy> copy = _versionCheck->TakeDueReload();
        if (!copy)
            return AccountSwitch::None;
        Log::Server::Info("[LoginPopupRule] The account's copy is fuller than the save: the game goes on from it");
        ServerPersistenceService::KeepForStart(std::move(*copy));
        return AccountSwitch::ToAccountsFullerCopy;
    }

    // Whether the account's copy holds what the device holds: an upload of whatever has not reached it, answered.
    // Each grant's upload is on its way, and what an earlier upload could not send waits in the change log: this one
    // comes after them and carries what is left. An upload that reads the copy it goes over may find purchases there
    // that the save lacks: they are owed, granted here in turn, and go up too.
    Task<bool> GrantWhatWaits() {
        if (_views->IsCreatedOrShown<Popups::ILoaderOverlayView>())
            co_await _views->HideView<Popups::ILoaderOverlayView>();
        bool saved = false;
        for (int round = 0; round < 3; ++round) {
            const bool gave = co_await _lostPurchases->GiveWaiting();
            if (saved && !gave)
                break;
            const Core::Services::SaveOutcome outcome =
                co_await _serverPersistence->SaveProgress(Core::Services::SaveScope::Changes);
            saved = outcome == Core::Services::SaveOutcome::Saved;
            if (!saved) {
                Log::Server::Info("[LoginPopupRule] The progress has not reached the account's copy: {0}",
                                  ToString(outcome));
                break;
            }
        }
        co_return saved;
    }

    // The session is gone already, so the method's sign-out may fail: the backup goes back all the same.
    Task<> UndoTooOld(LoginServiceName serviceName) {
        for (const Ref<IServerSocialLoginService>& service : _services.Items()) {
            if (service->Name() != serviceName)
                continue;
            try {
                co_await service->TrySignOut();
            } catch (const std::exception& error) {
                Log::Server::Info("The sign-out after a refused version failed: {0}", error.what());
            }
        }
        _backup->Restore();
        co_await OfferUpdate();
    }

    // The loader goes first, so that the player can answer the update popup.
    Task<> OfferUpdate() {
        if (_views->IsCreatedOrShown<Popups::ILoaderOverlayView>())
            co_await _views->HideView<Popups::ILoaderOverlayView>();
        // One update popup at a time: the blocking one, come for the account signed in again, may be on its way.
        if (!_views->IsCreatedOrShown<Popups::IUpdatePopupView>())
            co_await _views->Show<Popups::IUpdatePopupView>(Make<Popups::UpdatePopupViewInput>(false));
    }

    Task<LoginResponse> ShowLoginPopup(LoginViewState viewState, LoginServiceName serviceName,
                                       AccountSwitch change = AccountSwitch::None, bool saved = true) {
        if (_views->IsCreatedOrShown<Popups::ILoginPopupView>())
            co_return LoginResponse::Ok();
        auto input = Make<Popups::LoginPopupInput>(viewState, LoginResponse::Ok(), serviceName);
        input->Switch = change;
        input->IsSaved = saved;
        co_await _views->Show<Popups::ILoginPopupView>(input);
        co_return input->LoginServiceResponse;
    }

    Task<bool> CheckInternetConnection() {
        if (NakamaService::IsReachable())
            co_return true;
        auto input = Make<Popups::NoConnectionPopupViewInput>(false, true);
        co_await _views->Show<Popups::INoConnectionPopupView>(input);
        co_return input->IsPressedApply;
    }

    Inject<IViewService> _views;
    Inject<AuthDataBackUp> _backup;
    Inject<IServerGlobalLoginService> _login;
    // Only the editor signs in with it.
    InjectLazy<IGlobalCheatLoginService> _cheatLogin;
    Inject<Platform::PlatformSettings> _settings;
    Inject<GuestAccountBackupService> _guestBackup;
    Inject<ServerCloudSavesStatusService> _status;
    Inject<ServerPersistenceService> _serverPersistence;
    InjectLazy<ServerVersionConflictCheckService> _versionCheck;
    InjectAll<IServerSocialLoginService> _services;
    InjectLazy<Shop::LostPurchaseController> _lostPurchases;
    InjectLazy<ProgressSystem::IPurchasesProgress> _purchases;
};

}

void InstallLoginPopupRule(Container& container) {
    InstallService<LoginPopupRule>(container);
}

}
