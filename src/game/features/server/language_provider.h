#pragma once

#include "runtime/object.h"

namespace Pelagrin::Game::Features::Server {

/// The language that goes into the player's metadata.
class ILanguageProvider : public virtual Object {
public:
    virtual std::string GetCurrentSystemLanguage() const = 0;
};

}
