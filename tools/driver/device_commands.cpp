#include "driver/command.h"
#include "platform/desktop/desktop_accelerometer.h"
#include "platform/platform_installer.h"

namespace Pelagrin {

namespace {

/// `accelerometer X Y Z`: what the motion sensor reads from now on, in units of gravity; `accelerometer` alone puts
/// the device back at rest. Answers the reading.
Json Accelerometer(Driver&, CommandArguments& arguments) {
    const Ref<Platform::DesktopAccelerometer> sensor =
        Platform::Get<Platform::IAccelerometer>().As<Platform::DesktopAccelerometer>();
    if (!sensor)
        throw std::logic_error("Only the desktop's motion sensor can be set");
    if (arguments.IsEmpty()) {
        sensor->SetReading(std::nullopt);
    } else {
        const auto x = static_cast<float>(arguments.Number());
        const auto y = static_cast<float>(arguments.Number());
        const auto z = static_cast<float>(arguments.Number());
        sensor->SetReading(Vec3(x, y, z));
    }
    const Vec3 reading = sensor->Acceleration();
    Json reply = Json::Object();
    reply.Set("reading", Json::Array({Json(reading.x), Json(reading.y), Json(reading.z)}));
    return reply;
}

const DriverCommand commands[] = {{"accelerometer", &Accelerometer}};

}

}
