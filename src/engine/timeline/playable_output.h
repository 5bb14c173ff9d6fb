#pragma once

#include "engine/timeline/notification.h"
#include "engine/timeline/playable.h"

#include <string>

namespace Pelagrin {

/// Where a graph meets the scene: the tree under `Source` acts on `Target`, and tells `Receivers` what it passes.
class PlayableOutput final : public Object {
public:
    std::string Name;
    Ref<Playable> Source;
    Handle<Object> Target;
    /// Multiplies the weights of the tree under it.
    float Weight = 1;

    /// Each receiver once. A receiver that has gone is skipped.
    void AddReceiver(Handle<INotificationReceiver> receiver);
    void RemoveReceiver(const Handle<INotificationReceiver>& receiver);
    const std::vector<Handle<INotificationReceiver>>& Receivers() const { return _receivers; }

    /// Hands the notification to the receivers, then to those on the target's node. During an evaluation they hear
    /// it after all has been processed, so they see the frame complete; outside one, at once.
    void PushNotification(Playable& origin, Ref<INotification> notification, Ref<Object> context = nullptr);

private:
    friend class PlayableGraph;

    struct Pending {
        Ref<Playable> Origin;
        Ref<INotification> Notification;
        Ref<Object> Context;
    };

    void Deliver(const Pending& pending);

    std::vector<Handle<INotificationReceiver>> _receivers;
    PlayableGraph* _graph = nullptr;
};

}
