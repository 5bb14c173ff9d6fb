/*
 * Fills a container with the settings, the game server's settings and the desktop platform
 * services, and applies the safe area to the screen on the way. It remembers that container, so
 * that `Home`, and through it `Platform::Get`, resolves the same services for code without
 * injection. `Install` has to run before either is used, and a later `Install` replaces the
 * container they answer from.
 */
#include "platform/platform_installer.h"

#include "engine/render/screen.h"
#include "platform/desktop/desktop_accelerometer.h"
#include "platform/desktop/desktop_apple_sign_in.h"
#include "platform/desktop/desktop_device.h"
#include "platform/desktop/desktop_google_sign_in.h"
#include "platform/desktop/desktop_network.h"
#include "platform/desktop/desktop_notifications.h"
#include "platform/desktop/desktop_quenzel.h"
#include "platform/desktop/desktop_store.h"
#include "platform/nakama/server_settings.h"

namespace Pelagrin::Platform {

namespace {

Handle<Container> home;

}

void PlatformInstaller::Install(Container& container, Ref<PlatformSettings> settings) {
    home = &container;
    container.BindInstance(settings);
    // The game server's address and key, from which the game makes its client.
    container.BindInstance(Nakama::ServerSettings::Load());

    const SafeAreaInsets& insets = settings->SafeArea;
    // The screen takes left, bottom, right, top, unlike the order in the settings: Left 0.1 with
    // Top 0.2 becomes 0.1, 0, 0, 0.2.
    Screen::SetSafeInsets({insets.Left, insets.Bottom, insets.Right, insets.Top});

    container.Bind<DesktopDevice>();
    container.Bind<RecordingVibrator>();
    container.Bind<DesktopClipboard>();
    container.Bind<DesktopLinkOpener>();
    container.Bind<DesktopNetwork>();
    container.Bind<DesktopStore>();
    container.Bind<DesktopGoogleSignIn>();
    container.Bind<DesktopAppleSignIn>();
    container.Bind<DesktopAccelerometer>();

    container.Bind<DesktopQuenzel>();
    container.Bind<AssetQuenzelConfig>();
    container.Bind<AssetQuenzelStrings>();
    container.Bind<FileQuenzelAnalytics>();
    container.Bind<SimulatedQuenzelAds>();
    container.Bind<DesktopNotifications>();
}

Container& PlatformInstaller::Home() {
    return *home;
}

}
