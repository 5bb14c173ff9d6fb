#pragma once

#include <sqlite3.h>

#include "driver/local_server.h"

namespace Pelagrin::Game {

/// The local game server, to which the support team's tools can add notifications.
class LocalServer : public Pelagrin::LocalServer {
public:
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

private:
    int _notifications = 0;
};

}
