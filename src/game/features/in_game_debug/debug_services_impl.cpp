/*
 * Provides the console's services for the advertisement countdown and for auto play. The countdown
 * takes its length from the first advertisement group of a remote document, and starts anew at
 * launch and after each advertisement reported to it. Auto play keeps a flag and lets speech be
 * skipped only along with it.
 */
#include "game/features/in_game_debug/debug_services_impl.h"

#include "game/installers/installer_registry.h"
#include "kits/bubbles/speech.h"
#include "platform/quenzel_config.h"
#include "runtime/json.h"
#include "runtime/preferences.h"
#include "runtime/saturating.h"
#include "runtime/streams.h"

namespace Pelagrin::Game::Features::InGameDebug {

namespace {

/// The seconds of the first advertisement group's field, or 0 when the document or the field is missing.
int GroupSeconds(const Json& document, std::string_view field) {
    const Json* groups = document.IsObject() ? document.Find("ads_groups") : nullptr;
    if (!groups || !groups->IsArray() || groups->Items().empty() || !groups->Items().front().IsObject())
        return 0;
    const Json* value = groups->Items().front().Find(field);
    // A value that is not an integer, such as text, also counts as 0.
    return value && value->IsInteger() ? value->AsInt() : 0;
}

}

void UserDebugService::Initialize() {
    const int starts = Preferences::GetInt(SESSION_NUMBER_KEY, 0);
    const AdsGroupTimes times = ReadTimes();
    // Saturates, so the count stays at the top instead of overflowing. The countdown below uses
    // the value read before this step, where 0 means the first start.
    Preferences::SetInt(SESSION_NUMBER_KEY, Saturating::Add(starts, 1));
    StartCountdown(starts != 0 ? times.SkipAfterInterstitial : times.SkipAfterFirstAppStart);
}

void UserDebugService::AdsShowed() {
    StartCountdown(ReadTimes().SkipAfterInterstitial);
}

void UserDebugService::RequestNotificationToken() {
    // The desktop has no push service; the token stays empty, which the user page shows as such.
    _notificationToken.clear();
}

UserDebugService::AdsGroupTimes UserDebugService::ReadTimes() const {
    const std::optional<std::string> text = _remoteConfig->GetDocument("ads_config");
    if (!text)
        return {};
    // A document that cannot be parsed gives zero times instead of stopping the start-up.
    try {
        const Json document = Json::Parse(*text);
        return {GroupSeconds(document, "skip_after_first_app_start"),
                GroupSeconds(document, "skip_after_interstitial")};
    } catch (const std::exception&) {
        return {};
    }
}

void UserDebugService::StartCountdown(int seconds) {
    // The old timer must go first, or two would advance the same count. The length and ticks are
    // set before the new one starts, because its first tick comes at once.
    _disposableTimer.Dispose();
    _length = seconds;
    _ticks = 0;
    _disposableTimer = Interval(1, {this, &UserDebugService::Tick}, FirstTick::AtOnce, TimeKind::Real);
}

void UserDebugService::Tick() {
    // A length of 30 gives 30 on the first tick, 29 a second later and 0 after thirty seconds. The
    // timer keeps running, so the value then falls below zero.
    _timeRemaining = _length - _ticks++;
}

AutoPlayer::AutoPlayer() {
    _speechSystem->SetAllowSkip(false);
}

void AutoPlayer::SetAutoPlayer(bool active) {
    _isAutoPlayer = active;
    _speechSystem->SetAllowSkip(active);
}

REGISTER_SERVICE(GlobalServices, UserDebugService);
REGISTER_SERVICE(GlobalServices, DebugNoAdsService);
REGISTER_SERVICE(LocalServices, AutoPlayer);

}
