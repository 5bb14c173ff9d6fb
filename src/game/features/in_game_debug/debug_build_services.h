#pragma once

#include "runtime/event.h"
#include "runtime/object.h"

namespace Pelagrin::Game::Features::InGameDebug {

/// Carries a tool's request to delete the server account to whoever answers it.
class DeleteAccountService final : public Object {
public:
    Event<> DeleteAccount;
};

class DeletePrefsService final : public Object {
public:
    Event<> DeletedRemotePrefs;
    Event<> DeletedLocalPrefs;
};

}
