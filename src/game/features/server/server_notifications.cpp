/*
 * Takes notifications from the server by two ways: a socket that pushes them during play, and a
 * list asked for at set moments. The listener connects the socket for the current session and
 * routes each arrival by its code: compensations are stored in preferences, session counts are
 * logged. The compensation rule later merges the server's list with the stored ones, shows a popup
 * for each and remembers the paid ids. The deletion rule looks for its own code in the same list
 * and, when it finds one, wipes the device's data and quits. Preferences carry the state between
 * these parts and between starts.
 */
#include "game/features/server/server_notifications.h"

#include "core/logging/log.h"
#include "core/views/view_service.h"
#include "engine/engine.h"
#include "game/features/progress_system/progress_service.h"
#include "game/features/server/account.h"
#include "game/features/server/connection_model.h"
#include "game/installers/installer_registry.h"
#include "game/popups/account_deleted/account_deleted_popup.h"
#include "game/popups/player_compensation/player_compensation_popup.h"
#include "game/popups/update/update_popup.h"
#include "runtime/container.h"
#include "runtime/loop.h"
#include "runtime/preferences.h"
#include "runtime/serialization.h"
#include "runtime/strings.h"

namespace Pelagrin::Game::Features::Server {

using Core::ResourceSystem::ResourceCase;
using Core::ResourceSystem::ResourceType;
using Platform::Nakama::Notification;

namespace {

/// The id of the player's save on the server, as the procedures take it.
std::string ProgressObjectId() {
    Json id = Json::Object();
    id.Set("Collection", "MainProgress");
    id.Set("Key", "PlayerProgress");
    // Version is written as an explicit null rather than left out, so the object has the same four
    // keys in every call.
    id.Set("Version", Json(nullptr));
    id.Set("UserId", ConnectionModel::UserId());
    return id.Dump();
}

// Compares the subject with the names of the enum's values, ignoring case. No match is an ordinary
// answer: ShowPlayerCompensation then reads the subject as a custom text.
std::optional<Popups::CompensationMessageType> MessageTypeOf(const std::string& subject) {
    for (const auto type : EnumValues<Popups::CompensationMessageType>())
        if (EqualsIgnoringCase(ToString(type), subject))
            return type;
    return std::nullopt;
}

std::vector<std::string> PaidCompensations() {
    try {
        return FromJsonText<std::vector<std::string>>(
            Preferences::GetString(ServerCompensationRule::PAID_COMPENSATIONS_KEY, "[]"));
    } catch (const std::exception&) {
        // An unreadable list counts as empty, so the retrieval goes on instead of failing here.
        return {};
    }
}

}

ApiNotification ApiNotification::From(const Notification& notification) {
    // The values are matched to the fields by position. Several neighbours are strings, so a
    // changed field order in ApiNotification would still compile and mix them up.
    return {notification.Id,       notification.Subject,    notification.Content,   notification.Code,
            notification.SenderId, notification.CreateTime, notification.Persistent};
}

std::vector<ResourceCase> ResourcesModel::GetResourceCases() const {
    std::vector<ResourceCase> cases;
    // An absent count and a count of 0 or less are both skipped. With coins 100, bombs 0 and one
    // avatar name, the result is Coins 100, then Avatar 1 with the name in Meta.
    auto add = [&cases](ResourceType type, const std::optional<int>& count) {
        if (count && *count > 0)
            cases.push_back({.ResourceType = type, .Count = *count});
    };
    add(ResourceType::Coins, coins);
    add(ResourceType::Bombs, bombs);
    add(ResourceType::Boomerangs, boomerangs);
    add(ResourceType::Gloves, gloves);
    add(ResourceType::Shuffle, shuffle);
    add(ResourceType::FreeLives, health);
    add(ResourceType::Energy, energy);
    add(ResourceType::NoAds, noAds);
    for (const std::string& name : avatar)
        cases.push_back({.ResourceType = ResourceType::Avatar, .Count = 1, .Meta = name});
    return cases;
}

// Stored compensations.

void CompensationPersistenceService::HandleNotification(const Notification& notification) {
    SaveNotification(notification);
}

void CompensationPersistenceService::SaveNotification(const Notification& notification) {
    // The whole list is read, extended and written back. Where nothing readable is stored, the
    // list starts anew and replaces the old text.
    std::vector<ApiNotification> stored = GetNotifications().value_or(std::vector<ApiNotification>());
    stored.push_back(ApiNotification::From(notification));
    Preferences::SetString(COMPENSATION_NOTIFICATIONS_KEY, ToJsonText(stored));
}

std::optional<std::vector<ApiNotification>> CompensationPersistenceService::GetNotifications() {
    const std::string text = Preferences::GetString(COMPENSATION_NOTIFICATIONS_KEY);
    // A missing key reads as empty text, which is the normal state with nothing stored, so it is
    // answered before the parser could fail on it and log an error.
    if (text.empty())
        return std::nullopt;
    try {
        return FromJsonText<std::vector<ApiNotification>>(text);
    } catch (const std::exception& error) {
        Log::Server::Info("The stored compensations are unreadable: {0}", error.what());
        return std::nullopt;
    }
}

void CompensationPersistenceService::RemoveNotification(const std::string& id) {
    std::vector<ApiNotification> stored = GetNotifications().value_or(std::vector<ApiNotification>());
    std::erase_if(stored, [&id](const ApiNotification& notification) { return notification.Id == id; });
    // The last removal deletes the key instead of storing an empty list, so GetNotifications then
    // answers with no value.
    if (stored.empty())
        ClearNotifications();
    else
        Preferences::SetString(COMPENSATION_NOTIFICATIONS_KEY, ToJsonText(stored));
}

void CompensationPersistenceService::ClearNotifications() {
    Preferences::DeleteKey(COMPENSATION_NOTIFICATIONS_KEY);
}

// The session log.

void UserActiveSessionLogStorage::AddSessionCount(int count) {
    std::map<DateTime, int> counts = GetSessionCount();
    // The moment of arrival is the key, so the log grows by one entry per notification; two at the
    // very same moment would leave only the later count.
    counts[DateTime::Now()] = count;
    SaveSessionCountToDate(counts);
}

std::map<DateTime, int> UserActiveSessionLogStorage::GetSessionCount() {
    std::map<DateTime, int> counts;
    try {
        for (const auto& [date, count] :
             FromJsonText<OrderedMap<std::string, int>>(Preferences::GetString(SESSION_COUNT_KEY, "{}")))
            counts[DateTime::Parse(date)] = count;
    } catch (const std::exception& error) {
        Log::Server::Info("The session log is unreadable: {0}", error.what());
        // A date that fails to parse can come after good ones. Those are dropped too, so the
        // caller gets the whole log or an empty one.
        counts.clear();
    }
    return counts;
}

void UserActiveSessionLogStorage::SaveSessionCountToDate(const std::map<DateTime, int>& counts) {
    OrderedMap<std::string, int> written;
    for (const auto& [date, count] : counts)
        written[date.ToString("o")] = count;
    Preferences::SetString(SESSION_COUNT_KEY, ToJsonText(written));
}

void UserActiveSessionLogStorage::ClearSessionCount() {
    // Writes an empty log under the key rather than deleting the key; GetSessionCount reads either
    // as empty.
    SaveSessionCountToDate({});
}

void PlayerConnectedNotificationHandler::HandleNotification(const Notification& notification) {
    Handle(notification);
}

// Takes the notification by value: the caller does not wait for this task, and its reference may
// be gone by the time the deletion resumes. The count is logged before the server is asked to
// delete, and unreadable content is neither logged nor deleted.
Task<> PlayerConnectedNotificationHandler::Handle(Notification notification) {
    PlayerConnectedNotificationModel model;
    try {
        model = FromJsonText<PlayerConnectedNotificationModel>(notification.Content);
    } catch (const std::exception& error) {
        Log::Server::Info("A session notification is unreadable: {0}", error.what());
        co_return;
    }
    UserActiveSessionLogStorage::AddSessionCount(model.count);
    co_await _communication->DeleteNotifications({notification.Id});
}

// The socket.

void SocketNotificationsListener::Initialize() {
    for (const Ref<ISocketNotificationHandler>& handler : _handlers.Items()) {
        // The map holds one handler per code, and emplace refuses a second. Throwing here, before
        // anything is subscribed, reveals the clash at start instead of leaving one handler
        // silently unused.
        if (!_notificationHandlers.emplace(handler->Code(), handler).second)
            throw std::logic_error(
                Format("Two handlers serve the notifications of code {0}", ToString(handler->Code())));
    }
    // A socket that is already there is kept, so the subscriptions below attach to the same one
    // that Connect uses.
    if (!ConnectionModel::Socket && ConnectionModel::Client)
        ConnectionModel::Socket = ConnectionModel::Client->NewSocket();
    ConnectionModel::OnSessionConnected.Subscribe(this, &SocketNotificationsListener::ConnectSocket);
    ConnectionModel::OnSessionDisconnected.Subscribe(this, &SocketNotificationsListener::DisconnectSocket);
    // Arrivals are subscribed to before the first connection is begun below, so none that comes
    // right after connecting is missed.
    if (ConnectionModel::Socket)
        ConnectionModel::Socket->ReceivedNotification.Subscribe(this,
                                                                &SocketNotificationsListener::OnNotificationReceived);
    // A session that a former local container began is there already.
    if (ConnectionModel::Session)
        ConnectSocket();
}

void SocketNotificationsListener::Dispose() {
    EndSubscriptions();
}

// One connection at a time: a request that comes while one is under way makes it look again when it ends.
void SocketNotificationsListener::ConnectSocket() {
    if (_connecting) {
        // One sign-in can announce its session twice, as the device's does: once in its own
        // TryLogin and again in SetSession. The flag folds any number of such requests into one
        // more pass.
        _connectAgain = true;
        return;
    }
    Connect();
}

Task<> SocketNotificationsListener::Connect() {
    _connecting = true;
    // Resets the flag on every way out, including the early return and an exception; left set, it
    // would turn away all later requests.
    const Finally done([this] { _connecting = false; });
    do {
        // Cleared before the session is read: a request that comes after this point may mean a
        // newer session, and must cause another pass.
        _connectAgain = false;
        // Local references keep this session and socket alive across the waits below, even if the
        // model's are replaced meanwhile.
        const Ref<Platform::Nakama::Session> session = ConnectionModel::Session;
        const Ref<Platform::Nakama::Socket> socket = ConnectionModel::Socket;
        if (!session || !socket || socket->IsConnecting())
            co_return;
        bool failed = false;
        try {
            if (socket->IsConnected()) {
                // The key names the user the socket was last connected for. The same user needs no
                // new connection, while another's must be closed first. In a do-while, continue
                // goes to the condition, so a request noted meanwhile is still served.
                if (Preferences::GetString(SOCKET_USER_ID_KEY) == session->UserId())
                    continue;
                co_await socket->Close();
            }
            co_await socket->Connect(session, false, 30, "en");
            // Written only after the connection succeeded, so a failed attempt never marks the
            // socket as this user's.
            Preferences::SetString(SOCKET_USER_ID_KEY, session->UserId());
            _server->CallRpc("send_player_connected_notification", ProgressObjectId());
        } catch (const std::exception& error) {
            Log::Server::Info("Unable to connect socket: {0}", error.what());
            failed = true;
        }
        // C++ allows no co_await inside a catch block, so the handler only sets a flag and the
        // closing is done here. A failure alone causes no new pass; only a request made meanwhile
        // does.
        if (failed)
            co_await socket->Close();
    } while (_connectAgain);
}

void SocketNotificationsListener::DisconnectSocket() {
    if (const Ref<Platform::Nakama::Socket> socket = ConnectionModel::Socket; socket && socket->IsConnected()) {
        try {
            socket->Close();
        } catch (const std::exception& error) {
            Log::Server::Info("Unable to disconnect socket: {0}", error.what());
        }
    }
}

void SocketNotificationsListener::OnNotificationReceived(const Notification& notification) {
    // The code arrives as a plain number and may match no handler; such a notification is ignored.
    const auto handler = _notificationHandlers.find(static_cast<ServerNotificationCode>(notification.Code));
    if (handler != _notificationHandlers.end())
        handler->second->HandleNotification(notification);
}

// Compensations.

// A compensation is paid once: its id is remembered from its payment until the server no longer lists it, so a
// deletion that failed does not pay it again.
//
// It runs in a turn of the main screen's gate, which keeps the screen locked: a server that does not list the
// notifications in time leaves them for the next retrieval.
namespace {

// The real time at which the start's budget ends, shared by all instances of the rule. It is set
// before the first retrieval, which takes it and leaves it empty.
std::optional<double> StartsBudgetEnd;

}

void ServerCompensationRule::KeepToTheStartsBudget(double endsAt) {
    StartsBudgetEnd = endsAt;
}

Task<> ServerCompensationRule::RetrieveNotifications() {
    float budget = ListBudgetSeconds;
    // The exchange makes the limit count for one retrieval only. With the end at 12.0, a retrieval
    // at 10.5 waits 1.5 s, one at 13.0 waits 0 s, and one at 5.0 waits the usual 3 s.
    if (const std::optional<double> end = std::exchange(StartsBudgetEnd, std::nullopt))
        budget = std::clamp(static_cast<float>(*end - FrameTime::Now(TimeKind::Real)), 0.0f, ListBudgetSeconds);
    const Task<std::optional<std::vector<Notification>>> listing = ListWhenSignedIn();
    // WhenAny gives the index of the task that ended first, so anything but 0 means the delay won.
    // Nothing has been changed by then, and the stored compensations stay for the next retrieval.
    if (co_await WhenAny(listing, Delay(budget, {}, TimeKind::Real)) != 0) {
        Log::Server::Info("The server did not list the notifications in time");
        co_return;
    }
    const std::optional<std::vector<Notification>> answered = listing.Result();
    if (!answered)
        co_return;
    const std::vector<Notification>& listed = *answered;
    std::vector<ApiNotification> working;
    for (const Notification& notification : listed)
        if (notification.Code == static_cast<int>(ServerNotificationCode::Compensation))
            working.push_back(ApiNotification::From(notification));
    // Marks where the server's entries end. Stored ones are appended behind them and compared only
    // with that front part, so a compensation known both ways is taken once, from the list.
    const size_t fromServer = working.size();
    for (const ApiNotification& stored :
         CompensationPersistenceService::GetNotifications().value_or(std::vector<ApiNotification>())) {
        const bool listedToo = std::any_of(working.begin(), working.begin() + static_cast<std::ptrdiff_t>(fromServer),
                                           [&stored](const ApiNotification& n) { return n.Id == stored.Id; });
        if (!listedToo)
            working.push_back(stored);
    }
    std::vector<std::string> paid = PaidCompensations();
    // Looks through the whole list, not just the compensations. With paid a and b, and b and c
    // listed, a is forgotten and b stays; the next step then drops b from the work, and only c is
    // paid.
    std::erase_if(paid, [&listed](const std::string& id) {
        return std::none_of(listed.begin(), listed.end(), [&id](const Notification& n) { return n.Id == id; });
    });
    std::erase_if(working, [&paid](const ApiNotification& notification) {
        const bool wasPaid = std::find(paid.begin(), paid.end(), notification.Id) != paid.end();
        if (wasPaid)
            CompensationPersistenceService::RemoveNotification(notification.Id);
        return wasPaid;
    });
    // Saved before the early return below, so that forgotten ids go even when there is nothing to
    // pay.
    Preferences::SetString(PAID_COMPENSATIONS_KEY, ToJsonText(paid));
    if (working.empty()) {
        Log::Server::Info("There are no active notifications available");
        co_return;
    }
    Log::Server::Info("Retrieved {0} notifications of type <Compensation>", working.size());
    for (const ApiNotification& notification : working) {
        try {
            co_await ShowPlayerCompensation(notification);
        } catch (const OperationCancelled&) {
            // A cancellation ends the whole retrieval and must not be taken for an unreadable
            // compensation, which is merely skipped. In both cases the id is not recorded as paid.
            throw;
        } catch (const std::exception& error) {
            Log::Server::Info("Couldn't properly deserialize notification's content or subject. Error: {0}",
                              error.what());
            continue;
        }
        Log::Server::Info("Player received compensation. Deleting notification from notification stream");
        paid.push_back(notification.Id);
        // The order matters: the id is saved as paid before the stored copy goes and before the
        // wait for the server. If the game ends or the deletion fails in between, the next
        // retrieval finds the id and does not pay again.
        Preferences::SetString(PAID_COMPENSATIONS_KEY, ToJsonText(paid));
        CompensationPersistenceService::RemoveNotification(notification.Id);
        co_await _communication->DeleteNotifications({notification.Id});
        Log::Server::Info("Deleted notifications from notification stream: {0}", notification.Id);
    }
}

Task<std::optional<std::vector<Notification>>> ServerCompensationRule::ListWhenSignedIn() {
    if (!co_await ConnectionModel::IsLoggedIn())
        co_return std::nullopt;
    Log::Server::Info("Retrieving notifications...");
    // A list that did not come is no empty list: what was paid stays paid, and the next retrieval asks again.
    co_return (co_await _communication->ListNotifications()).Value;
}

Task<> ServerCompensationRule::ShowPlayerCompensation(ApiNotification notification) {
    // The content is parsed before anything is shown, so a malformed one throws to the caller's
    // loop with no popup opened.
    const std::vector<ResourceCase> cases = FromJsonText<ResourcesModel>(notification.Content).GetResourceCases();
    Log::Server::Info("Activating compensation. Showing compensation popup");
    const std::optional<Popups::CompensationMessageType> type = MessageTypeOf(notification.Subject);
    // A known subject selects its message type and leaves the custom text at its default. Any
    // other subject gives the type Custom, with the text parsed from the subject itself.
    auto input = Make<Popups::PlayerCompensationInput>(type.value_or(Popups::CompensationMessageType::Custom), cases,
                                                       type ? Popups::CustomCompensation()
                                                            : Popups::CustomCompensation::Parse(notification.Subject));
    if (_views->IsCreatedOrShown<Popups::IPlayerCompensationPopupView>())
        co_return;
    co_await _views->Show<Popups::IPlayerCompensationPopupView>(input);
}

// The account's deletion.

Task<long> AccountDeletionRule::CountDeletionNotices() {
    // Without a session, one sign-in is tried first, and the second check below decides whether
    // there is anything to list. Having no session then counts as no notices.
    if (!co_await ConnectionModel::IsLoggedIn()) {
        bool tooOld = false;
        try {
            co_await _login->PerformInstantLogin();
        } catch (const VersionTooOldException&) {
            // The wait for the update blocker cannot stand inside the catch block, so the case is
            // only noted here.
            tooOld = true;
        }
        if (tooOld)
            co_await _updateBlocker->Block();
    }
    if (!co_await ConnectionModel::IsLoggedIn())
        co_return 0;
    Log::Server::Info("[AccountDeletionRule] Retrieving notifications...");
    // A list that did not come holds no notice for now: the next start asks again.
    const std::vector<Notification> listed =
        (co_await _communication->ListNotifications()).Value.value_or(std::vector<Notification>());
    const long count = std::count_if(listed.begin(), listed.end(), [](const Notification& notification) {
        return notification.Code == static_cast<int>(ServerNotificationCode::AccountDeletion);
    });
    if (count == 0)
        Log::Server::Info("[AccountDeletionRule] There are no active notifications available");
    co_return count;
}

// At start, before the loader goes: a server that takes the calls but never answers must not keep the player there.
Task<> AccountDeletionRule::RetrieveNotifications(float budgetSeconds) {
    if (!NakamaService::IsReachable())
        co_return;
    const Task<long> notices = CountDeletionNotices();
    // The limit covers all of CountDeletionNotices, the sign-in included, not just the list. After
    // a timeout the count is not read and nothing is wiped.
    if (co_await WhenAny(notices, Delay(budgetSeconds, {}, TimeKind::Real)) != 0) {
        Log::Server::Info("[AccountDeletionRule] The server gave no answer in time");
        co_return;
    }
    const long count = notices.Result();
    if (count == 0)
        co_return;
    Log::Server::Info("[AccountDeletionRule] Retrieved {0} notifications of type <AccountDeletion>", count);
    co_await _views->Show<Popups::IAccountDeletedPopupView>();
    // Called while the session is still set, and before any local data goes: if the call throws,
    // the save and the preferences remain, and the notice can be met again at the next start.
    co_await _communication->CallRpc("delete_account", ProgressObjectId());
    ConnectionModel::Session = nullptr;
    Preferences::DeleteAll();
    Preferences::Flush();
    _progress->WipeProgress();
    // Cleared a second time so that no key written while the progress was being wiped outlives it;
    // each clearing is flushed so that it is on disk before the game quits.
    Preferences::DeleteAll();
    Preferences::Flush();
    Engine::RequestQuit();
}

REGISTER_RULE(GlobalServices, AccountDeletionRule);

}
