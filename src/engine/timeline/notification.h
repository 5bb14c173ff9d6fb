#pragma once

#include "runtime/object.h"

#include <string>

namespace Pelagrin {

class Playable;

/// How a timeline treats a notification that it passes.
enum class NotificationFlags : uint8_t {
    None = 0,
    /// Also sent when playback begins after its time, or jumps over it.
    Retroactive = 1,
    /// Sent once in a graph's life, even when the timeline loops or plays again.
    TriggerOnce = 2,
};

constexpr NotificationFlags operator|(NotificationFlags a, NotificationFlags b) {
    return static_cast<NotificationFlags>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr bool HasFlag(NotificationFlags flags, NotificationFlags flag) {
    return (static_cast<uint8_t>(flags) & static_cast<uint8_t>(flag)) != 0;
}

/// Something a graph tells its listeners while it plays: a marker, or what a mixer pushes (a line to say, a pause).
/// A listener tells kinds apart by the class, which data names by its "$type".
class INotification : public virtual Object {
public:
    /// A name for logs and listeners that match by name; may be empty.
    virtual std::string NotificationId() const { return {}; }
    virtual NotificationFlags Flags() const { return NotificationFlags::None; }
};

/// Hears the notifications of a graph output, or, as a component on a track's bound node, those of that track.
/// It runs inside the graph's evaluation and may pause, stop or rebuild the graph there.
class INotificationReceiver : public virtual Object {
public:
    /// `origin` is the playable that sent it (a track's mixer for its markers); `context` is what the sender adds.
    virtual void OnNotify(Playable& origin, INotification& notification, Object* context) = 0;
};

}
