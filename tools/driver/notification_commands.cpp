#include "driver/command.h"
#include "engine/engine.h"
#include "platform/desktop/desktop_notifications.h"
#include "platform/platform_installer.h"
#include "runtime/date_time.h"

namespace Pelagrin {

namespace {

Ref<Platform::DesktopNotifications> Device() {
    Ref<Platform::DesktopNotifications> device =
        Platform::Get<Platform::ILocalNotifications>().As<Platform::DesktopNotifications>();
    if (!device)
        throw std::logic_error("Only the desktop keeps its notifications in a list");
    return device;
}

/// `notifications`: the channels, the schedule and the permission. `notifications answer Denied`: what the player
/// answers the device's prompt, or does in its settings, from now on; `notifications permission Allowed` sets the
/// permission at once; `notifications release 12` makes the device an Android of that release.
Json Notifications(Driver&, CommandArguments& arguments) {
    const Ref<Platform::DesktopNotifications> device = Device();
    if (!arguments.IsEmpty()) {
        const std::string what = arguments.Word();
        if (what == "answer")
            device->Answer = FromJson<Platform::NotificationPermissionStatus>(Json(arguments.Word()));
        else if (what == "permission")
            device->SetPermissionStatus(FromJson<Platform::NotificationPermissionStatus>(Json(arguments.Word())));
        else if (what == "release")
            device->Release = arguments.IsEmpty() ? "" : arguments.Word();
        else
            throw std::invalid_argument("No notification setting " + what);
    }
    Json scheduled = Json::Array();
    for (const auto& [id, notification] : device->Scheduled()) {
        Json entry = ToJson(notification);
        entry.Set("Id", Json(id));
        scheduled.Push(std::move(entry));
    }
    Json reply = Json::Object();
    reply.Set("channels", ToJson(device->Channels()));
    reply.Set("scheduled", std::move(scheduled));
    reply.Set("permission", Json(ToString(device->PermissionStatus())));
    return reply;
}

/// `focus 0` as when the player leaves the game, `focus 1` as when they come back.
Json Focus(Driver&, CommandArguments& arguments) {
    Engine::OnFocusChanged().Invoke(arguments.Number() != 0);
    return {};
}

const DriverCommand commands[] = {{"notifications", &Notifications}, {"focus", &Focus}};

}

}
