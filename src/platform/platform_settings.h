#pragma once

#include "platform/apple_sign_in.h"
#include "platform/device.h"
#include "platform/google_sign_in.h"
#include "platform/network.h"
#include "runtime/fields.h"

namespace Pelagrin::Platform {

ENUM(AdOutcome, Watched, Skipped, Unavailable);
/// Simulated answers every request with 200 while the device is reachable, and sends nothing.
ENUM(HttpMode, Simulated, Failing, Network);
/// Recorded keeps the effect inside the game, where a test can read it.
ENUM(OutputMode, System, Recorded);

/// Ask lets the game's dialog take the player's answer; the others answer by themselves.
ENUM(StoreAnswer, Ask, Buy, Cancel, Fail);

struct StorePrice {
    std::string Id;
    std::string Text;

    FIELDS(Id, Text);
};

/// How the simulated in-app store behaves.
struct StoreSettings {
    bool FailStart = false;
    std::vector<std::string> Unavailable;
    StoreAnswer Answer = StoreAnswer::Ask;
    /// Frames between a request and its answer, and the further frames before a bought purchase is delivered.
    int AnswerFrames = 2;
    int LateFrames = 0;
    /// Bought before this run: delivered once the store has started.
    std::vector<std::string> DeliverAtStart;
    bool DeliverTwice = false;
    std::vector<StorePrice> Prices;

    FIELDS(FailStart, Unavailable, Answer, AnswerFrames, LateFrames, DeliverAtStart, DeliverTwice, Prices);
};

/// The phone the game believes it runs on, which decides the sign-in methods it offers.
ENUM(RuntimePlatform, Android, IPhonePlayer, OSXEditor);

/// Ask lets the game's chooser take the player's pick; the others answer by themselves.
ENUM(SignInAnswer, Ask, Pick, Cancel, Fail);

/// How the stand-in Google sign-in behaves.
struct GoogleSignInSettings {
    SignInAnswer Answer = SignInAnswer::Ask;
    /// The identity that `Pick` takes.
    int Pick = 0;
    std::vector<GoogleIdentity> Identities;

    FIELDS(Answer, Pick, Identities);
};

/// How the stand-in Sign in with Apple behaves. It answers only where `Platform` is not Android.
struct AppleSignInSettings {
    SignInAnswer Answer = SignInAnswer::Ask;
    /// The identity that `Pick` takes.
    int Pick = 0;
    std::vector<AppleIdentity> Identities;

    FIELDS(Answer, Pick, Identities);
};

/// Parts of the screen's height or width.
struct SafeAreaInsets {
    float Left = 0;
    float Right = 0;
    float Top = 0;
    float Bottom = 0;

    FIELDS(Left, Right, Top, Bottom);
};

/// How the desktop stand-ins behave: assets/platform/settings.json, which explains each field. The stand-ins read it
/// as they go, so a test may resolve it and change it while the game runs.
class PlatformSettings : public virtual Object {
public:
    static Ref<PlatformSettings> Load();

    /// For the driver and tests: the machine's clipboard, browser and locale stay out of the game.
    void Isolate();

    std::string ProductName;
    std::string AppIdentifier;
    std::string AppVersion;
    std::optional<SystemLanguage> Language;
    SafeAreaInsets SafeArea;

    float SdkStartSeconds = 0;
    int Debugger = 0;
    std::string DeliveredDocuments;
    bool WriteAnalytics = false;
    AdOutcome Ads = AdOutcome::Watched;
    bool FakeAdsPopup = false;

    NetworkReachability Reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    HttpMode Http = HttpMode::Simulated;
    std::string ProbeAddress;
    std::string TimeAddress;
    std::string ProbeDeviceId;
    OutputMode Clipboard = OutputMode::Recorded;
    OutputMode Links = OutputMode::Recorded;
    std::string SupportLink;
    std::string PrivacyPolicyLink;
    std::string StoreLink;
    StoreSettings Store;
    GoogleSignInSettings GoogleSignIn;
    AppleSignInSettings AppleSignIn;
    RuntimePlatform Platform = RuntimePlatform::Android;

    /// The game runs as the engine's editor would: development tools stand in for some of the phone's.
    bool RunsAsEditor() const { return Platform == RuntimePlatform::OSXEditor; }

    FIELDS(ProductName, AppIdentifier, AppVersion, Language, SafeArea, SdkStartSeconds, Debugger, DeliveredDocuments,
           WriteAnalytics, Ads, FakeAdsPopup, Reachability, Http, ProbeAddress, TimeAddress, ProbeDeviceId, Clipboard,
           Links, SupportLink, PrivacyPolicyLink, StoreLink, Store, GoogleSignIn, AppleSignIn, Platform);
};

}
