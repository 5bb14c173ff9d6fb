#pragma once

#include <sqlite3.h>

#include "driver/local_server.h"
#include "runtime/json.h"
#include "support/nakama_server.h"

#include <gtest/gtest.h>
#include <memory>

namespace Pelagrin::Game {

/// The local game server, to which the support team's tools can add notifications.
class LocalServer : public Pelagrin::LocalServer {
public:
    using Pelagrin::LocalServer::LocalServer;

    /// Leaves a notification for the user, as the support team's tools would: it shows in the next list.
    void Notify(const std::string& userId, int code, const std::string& subject, const std::string& content) {
        sqlite3* db = nullptr;
        if (sqlite3_open(Database().c_str(), &db) != SQLITE_OK)
            throw std::runtime_error("The local server's database does not open");
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO notifications (id, user_id, subject, content, code, sender_id, create_time) "
                           "VALUES (?, ?, ?, ?, ?, '', strftime('%s', 'now'))",
                           -1, &insert, nullptr);
        const std::string id = "5e0d7c2a-0000-4000-8000-" + std::string(11, '0') + std::to_string(++_notifications);
        sqlite3_bind_text(insert, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, userId.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, subject.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 4, content.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 5, code);
        const int done = sqlite3_step(insert);
        sqlite3_finalize(insert);
        sqlite3_close(db);
        if (done != SQLITE_DONE)
            throw std::runtime_error("The notification was not stored");
    }

    /// Sets a stored value in the database, past every check of the API and the module, as an older module may have
    /// left it.
    void SetStoredValue(const std::string& userId, const std::string& collection, const std::string& key,
                        const std::string& value) {
        sqlite3* db = nullptr;
        if (sqlite3_open(Database().c_str(), &db) != SQLITE_OK)
            throw std::runtime_error("The local server's database does not open");
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt* update = nullptr;
        sqlite3_prepare_v2(db, "UPDATE storage SET value = ? WHERE collection = ? AND key = ? AND user_id = ?", -1,
                           &update, nullptr);
        sqlite3_bind_text(update, 1, value.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(update, 2, collection.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(update, 3, key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(update, 4, userId.c_str(), -1, SQLITE_TRANSIENT);
        const int done = sqlite3_step(update);
        const int changed = sqlite3_changes(db);
        sqlite3_finalize(update);
        sqlite3_close(db);
        if (done != SQLITE_DONE || changed != 1)
            throw std::runtime_error("The stored value was not set");
    }

private:
    int _notifications = 0;
};

/// The two servers the game's account runs on: the local one, and a real Nakama.
enum class ServerKind { Local, Nakama };

inline std::string ToString(ServerKind kind) {
    return kind == ServerKind::Local ? "LocalServer" : "Nakama";
}

/// A game server for a scenario, of either kind.
class GameServer {
public:
    virtual ~GameServer() = default;

    virtual int Port() const = 0;
    virtual const std::string& Key() const = 0;
    std::string Address() const { return "127.0.0.1:" + std::to_string(Port()); }
    /// A notice of the support team for the user: it shows in the next list.
    virtual void Notify(const std::string& userId, int code, const std::string& subject,
                        const std::string& content) = 0;
    /// Sets a stored value past every check of the API and the module.
    virtual void SetStoredValue(const std::string& userId, const std::string& collection, const std::string& key,
                                const std::string& value) = 0;
    /// Goes down, abruptly or not, and comes back with its data.
    virtual void Stop(bool abruptly = false) = 0;
    virtual void Start() = 0;
    virtual bool IsRunning() const = 0;
};

class LocalGameServer final : public GameServer {
public:
    explicit LocalGameServer(int tokenExpirySeconds = 0) : Server(tokenExpirySeconds) {}

    int Port() const override { return Server.Port; }
    const std::string& Key() const override { return Server.Key; }
    void Notify(const std::string& userId, int code, const std::string& subject, const std::string& content) override {
        Server.Notify(userId, code, subject, content);
    }
    void SetStoredValue(const std::string& userId, const std::string& collection, const std::string& key,
                        const std::string& value) override {
        Server.SetStoredValue(userId, collection, key, value);
    }
    void Stop(bool abruptly) override { Server.Stop(abruptly); }
    void Start() override { Server.Start(); }
    bool IsRunning() const override { return Server.IsRunning(); }

    LocalServer Server;
};

class NakamaGameServer final : public GameServer {
public:
    explicit NakamaGameServer(int tokenExpirySeconds = 0) : Server({}, tokenExpirySeconds) {}

    int Port() const override { return Server.Port; }
    const std::string& Key() const override { return Server.Key; }
    /// Through the support team's module, with the HTTP key.
    void Notify(const std::string& userId, int code, const std::string& subject, const std::string& content) override {
        const auto [status, body] = Server.CallAsServer(
            "support_notify",
            Json::Object({{"user_id", userId}, {"code", code}, {"subject", subject}, {"content", content}}).Dump());
        if (status != 200)
            throw std::runtime_error("The support team's notice was refused: " + body);
    }
    void SetStoredValue(const std::string& userId, const std::string& collection, const std::string& key,
                        const std::string& value) override {
        Server.SetStoredValue(userId, collection, key, value);
    }
    /// Nakama is killed either way; its database stays.
    void Stop(bool) override {
        Server.Kill();
        _running = false;
    }
    void Start() override {
        Server.StartAgain();
        _running = true;
    }
    bool IsRunning() const override { return _running; }

    NakamaServer Server;

private:
    bool _running = true;
};

/// The server of the kind, or none when there is no Nakama to run (`NAKAMA` is not set). Its session tokens last
/// `tokenExpirySeconds`, or the server's default when that is 0.
inline std::unique_ptr<GameServer> StartGameServer(ServerKind kind, int tokenExpirySeconds = 0) {
    if (kind == ServerKind::Local)
        return std::make_unique<LocalGameServer>(tokenExpirySeconds);
    if (!NakamaServer::Program())
        return nullptr;
    return std::make_unique<NakamaGameServer>(tokenExpirySeconds);
}

/// The message of a test skipped for want of Nakama.
inline constexpr const char* NoNakama = "NAKAMA is not set, so there is no real Nakama to run on";

/// Names a test of both kinds by its server.
struct ServerKindName {
    std::string operator()(const testing::TestParamInfo<ServerKind>& info) const { return ToString(info.param); }
};

}
