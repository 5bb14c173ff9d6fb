#pragma once

#include "runtime/object.h"

#include <string>

namespace Pelagrin::Core::Services {

/// The name and picture of the player, or of a rival.
class IProfile : public virtual Object {
public:
    virtual bool IsLocalPlayerProfile() const = 0;
    virtual void SetIsLocalPlayerProfile(bool isLocal) = 0;
    virtual std::string AvatarID() const = 0;
    virtual void SetAvatarID(const std::string& id) = 0;
    virtual std::string Nickname() const = 0;
    virtual void SetNickname(const std::string& nickname) = 0;
};

}
