#pragma once

#include "core/resource_system/resource_case.h"
#include "game/popups/update/update_popup.h"
#include "platform/nakama/api.h"
#include "runtime/container.h"
#include "runtime/date_time.h"
#include "runtime/enums.h"
#include "runtime/inject.h"
#include "runtime/task.h"

#include <map>

namespace Pelagrin::Core::ViewSystem {
class IViewService;
}

namespace Pelagrin::Game::Features::ProgressSystem {
class IProgressService;
}

/// What the server has left for the player: compensations, the deletion of the account, and news of another session.
namespace Pelagrin::Game::Features::Server {

class INakamaService;
class INakamaCommunicationService;
class IServerGlobalLoginService;

ENUM(ServerNotificationCode, Compensation = 1, AccountDeletion = 2, UserConnection = 6);

/// A notification as the game keeps it.
struct ApiNotification {
    std::string Id;
    std::string Subject;
    std::string Content;
    int Code = 0;
    std::string SenderId;
    std::string CreateTime;
    bool Persistent = false;

    static ApiNotification From(const Platform::Nakama::Notification& notification);

    FIELDS(Id, Subject, Content, Code, SenderId, CreateTime, Persistent);
};

/// The gifts of a compensation, as the support team writes them.
struct ResourcesModel {
    std::optional<int> coins;
    std::optional<int> bombs;
    std::optional<int> boomerangs;
    std::optional<int> gloves;
    std::optional<int> shuffle;
    /// Minutes of unlimited hearts.
    std::optional<int> health;
    std::optional<int> energy;
    /// Days without advertisements.
    std::optional<int> noAds;
    std::vector<std::string> avatar;

    /// In the order of the members; counts that are not above 0 give nothing.
    std::vector<Core::ResourceSystem::ResourceCase> GetResourceCases() const;

    FIELDS(coins, bombs, boomerangs, gloves, shuffle, health, energy, noAds, avatar);
};

struct PlayerConnectedNotificationModel {
    int count = 0;

    FIELDS(count);
};

/// Serves the notifications of one code that arrive on the socket.
class ISocketNotificationHandler : public virtual Object {
public:
    virtual ServerNotificationCode Code() const = 0;
    virtual void HandleNotification(const Platform::Nakama::Notification& notification) = 0;
};

/// Keeps compensations that arrived on the socket until the list shows them.
class CompensationPersistenceService final : public ISocketNotificationHandler {
public:
    static constexpr const char* COMPENSATION_NOTIFICATIONS_KEY = "COMPENSATION_NOTIFICATIONS_KEY";

    ServerNotificationCode Code() const override { return ServerNotificationCode::Compensation; }
    void HandleNotification(const Platform::Nakama::Notification& notification) override;

    static void SaveNotification(const Platform::Nakama::Notification& notification);
    static std::optional<std::vector<ApiNotification>> GetNotifications();
    /// Forgets one stored compensation.
    static void RemoveNotification(const std::string& id);
    static void ClearNotifications();
};

/// How many sessions of this account were connected, and when.
struct UserActiveSessionLogStorage {
    static constexpr const char* SESSION_COUNT_KEY = "SESSION_COUNT_TO_DATE";

    static void AddSessionCount(int count);
    static std::map<DateTime, int> GetSessionCount();
    static void SaveSessionCountToDate(const std::map<DateTime, int>& counts);
    static void ClearSessionCount();
};

class PlayerConnectedNotificationHandler final : public ISocketNotificationHandler {
public:
    ServerNotificationCode Code() const override { return ServerNotificationCode::UserConnection; }
    void HandleNotification(const Platform::Nakama::Notification& notification) override;

private:
    Task<> Handle(Platform::Nakama::Notification notification);

    Inject<INakamaCommunicationService> _communication;
};

/// Keeps the socket connected while there is a session, and hands each arriving notification to its handler.
class SocketNotificationsListener final : public IInitializable, public IDisposable {
public:
    static constexpr const char* SOCKET_USER_ID_KEY = "SOCKET_USER_ID_KEY";

    void Initialize() override;
    void Dispose() override;

private:
    void ConnectSocket();
    Task<> Connect();
    void DisconnectSocket();
    void OnNotificationReceived(const Platform::Nakama::Notification& notification);

    bool _connecting = false;
    bool _connectAgain = false;
    std::map<ServerNotificationCode, Ref<ISocketNotificationHandler>> _notificationHandlers;
    InjectAll<ISocketNotificationHandler> _handlers;
    Inject<INakamaService> _server;
};

/// Pays the compensations that the server lists, once each.
class ServerCompensationRule : public virtual Object {
public:
    static constexpr const char* PAID_COMPENSATIONS_KEY = "PaidCompensations";
    /// How long the retrieval waits for the server's list.
    static constexpr float ListBudgetSeconds = 3;

    Task<> RetrieveNotifications();
    /// The first retrieval after a start waits for the list no later than the real time the start's budget ends, since
    /// the player's first tap waits for it.
    static void KeepToTheStartsBudget(double endsAt);

private:
    /// None without a session.
    Task<std::optional<std::vector<Platform::Nakama::Notification>>> ListWhenSignedIn();
    Task<> ShowPlayerCompensation(ApiNotification notification);

    Inject<INakamaCommunicationService> _communication;
    Inject<Core::ViewSystem::IViewService> _views;
};

/// Obeys the server's deletion of the account: tells the player, wipes the save and quits.
class AccountDeletionRule : public virtual Object {
public:
    /// Reads the notices within the budget; those the server has not listed by then wait for the next start.
    Task<> RetrieveNotifications(float budgetSeconds);

private:
    Task<long> CountDeletionNotices();

    Inject<ProgressSystem::IProgressService> _progress;
    Inject<INakamaCommunicationService> _communication;
    Inject<Core::ViewSystem::IViewService> _views;
    Inject<Popups::UpdateBlocker> _updateBlocker;
    Inject<IServerGlobalLoginService> _login;
};

}
