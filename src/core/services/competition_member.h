/*
 * Declares the access to one leaderboard line: its profile, place, cups, the time of the last cup
 * and the reward bundle.
 */
#pragma once

#include "core/resource_system/resource_case.h"
#include "core/services/profile.h"
#include "runtime/date_time.h"

namespace Pelagrin::Core::Services {

/// One line of a competition's leaderboard: a rival or the player.
class ICompetitionMember : public virtual Object {
public:
    virtual Ref<IProfile> Profile() const = 0;
    virtual int Place() const = 0;
    virtual void SetPlace(int place) = 0;
    virtual int CupsCount() const = 0;
    virtual void SetCupsCount(int count) = 0;
    virtual DateTime LastAddedCupDateTime() const = 0;
    virtual void SetLastAddedCupDateTime(DateTime time) = 0;
    // Returns a reference, so an implementation must store the bundle, not build it for the call.
    virtual const ResourceSystem::ResourceBundle& ResourceBundle() const = 0;
    virtual void SetResourceBundle(ResourceSystem::ResourceBundle bundle) = 0;
};

}
