#pragma once

#include "engine/timeline/notification.h"
#include "runtime/fields.h"

namespace Pelagrin {

/// A moment on a track that the director announces while it plays (never while it only evaluates), to the track
/// output's receivers and to the `INotificationReceiver`s and `IMarkerReceiver`s on the track's bound node.
/// Derive from it to carry data; content names the class by "$type".
class TimelineMarker : public INotification {
public:
    float Time = 0;
    /// Also announced when playback begins after it, or jumps over it.
    bool Retroactive = false;
    /// Announced once in the life of the director's graph.
    bool EmitOnce = false;

    NotificationFlags Flags() const override {
        return (Retroactive ? NotificationFlags::Retroactive : NotificationFlags::None) |
               (EmitOnce ? NotificationFlags::TriggerOnce : NotificationFlags::None);
    }

    FIELDS(Time, Retroactive, EmitOnce);
};

/// On the bound node of a track, hears that track's markers.
class IMarkerReceiver : public virtual Object {
public:
    virtual void OnNotify(TimelineMarker& marker) = 0;
};

}
