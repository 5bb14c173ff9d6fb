/*
 * Imitates a publisher's SDK with local means: settings, assets, language tables and files in the
 * save folder. Start-up is only elapsed time, documents and texts come from a preferred source and
 * then a fallback, and an advertisement is a frame's wait with a configured result. Two classes
 * are linked through the consent, since RevokeGdprConsent writes a marker file whose presence
 * stops Track from writing events.
 */
#include "platform/desktop/desktop_quenzel.h"

#include "engine/assets/assets.h"
#include "runtime/diagnostics.h"
#include "runtime/format.h"
#include "runtime/loop.h"
#include "runtime/preferences.h"
#include "runtime/side_files.h"

namespace Pelagrin::Platform {

namespace {

// 2 << 20 is 2,097,152 bytes. The size is tested before a line is added, so a file can pass the
// limit by one record.
constexpr std::uintmax_t MaxAnalyticsBytes = 2 << 20;

// A file and not a preference: clearing the preferences must not give the consent back.
constexpr std::string_view ConsentRevokedFile = "consent_revoked";

// Key "shop" in folder "remote" gives remote/shop.json. An absent file gives nullopt, on which
// GetDocument falls back to the shipped one.
std::optional<std::string> ReadDocument(std::string_view folder, std::string_view key) {
    const std::string file = Format("{0}/{1}.json", folder, key);
    return Assets::Exists(file) ? std::optional(Assets::ReadText(file)) : std::nullopt;
}

Json ToRecord(const AnalyticsEvent& event) {
    Json record = Json::Object({{"time", DateTime::UtcNow().ToString("o")}, {"event", event.Name}});
    if (event.Tag)
        record.Set("tag", *event.Tag);
    // A secret event still leaves its time, name and tag; only its parameters are held back.
    if (!event.IsSecret)
        record.Set("parameters", Json::Array(event.Parameters));
    return record;
}

/// Keeps one earlier file, so that the folder does not grow for ever.
void RotateWhenFull(const std::filesystem::path& file) {
    // analytics.jsonl becomes analytics.old.jsonl, and the rename replaces the older file of that
    // name.
    if (std::filesystem::exists(file) && std::filesystem::file_size(file) > MaxAnalyticsBytes)
        std::filesystem::rename(file, std::filesystem::path(file).replace_extension("old.jsonl"));
}

}

float DesktopQuenzel::InitializationProgress() const {
    const auto elapsed = static_cast<float>(FrameTime::Now(TimeKind::Real));
    // With a start of 2 seconds, 0.5 elapsed gives 0.25. A start of 0 passes the comparison at
    // once and so never reaches the division.
    return elapsed >= _settings->SdkStartSeconds ? 1 : elapsed / _settings->SdkStartSeconds;
}

void DesktopQuenzel::OpenSupportPage(const std::string& extra) {
    _links->OpenUrl(_settings->SupportLink);
}

namespace {

/// The publisher's SDK keeps the player's answer itself: where the game's folder refuses its file, it holds it for the
/// session.
bool& ConsentRevokedInMemory() {
    static bool revoked = false;
    return revoked;
}

}

void DesktopQuenzel::RevokeGdprConsent() {
    if (Preferences::Folder().empty())
        return;
    try {
        SideFiles::Write(Preferences::Folder() / ConsentRevokedFile, "");
    } catch (const std::exception& error) {
        Diagnostics::Warning(std::string("The withdrawn consent is kept in memory: ") + error.what());
        ConsentRevokedInMemory() = true;
    }
}

void DesktopQuenzel::ShowDebugMenu() {
    // The folder is tested first, as an empty one would turn the marker into a path relative to
    // the working directory.
    const bool consentRevoked =
        ConsentRevokedInMemory() ||
        (!Preferences::Folder().empty() && std::filesystem::exists(Preferences::Folder() / ConsentRevokedFile));
    Diagnostics::Info(Format("Quenzel {0}: initialized {1}, advertisements {2}, debugger {3}, consent {4}, "
                             "documents from {5}",
                             _settings->AppVersion, IsInitialized() ? "yes" : "no", ToString(_settings->Ads),
                             _settings->Debugger, consentRevoked ? "withdrawn" : "given",
                             _settings->DeliveredDocuments));
}

std::optional<std::string> AssetQuenzelConfig::GetDocument(std::string_view key) const {
    const std::optional<std::string> delivered = ReadDocument(_settings->DeliveredDocuments, key);
    return delivered ? delivered : GetShippedDocument(key);
}

std::optional<std::string> AssetQuenzelConfig::GetShippedDocument(std::string_view key) const {
    return ReadDocument("remote", key);
}

AssetQuenzelStrings::AssetQuenzelStrings() : _english(StringTable::Load(SystemLanguage::English)) {
    OverrideLanguage(SystemLanguage::Unknown);
}

std::optional<std::string> AssetQuenzelStrings::Find(std::string_view key) const {
    const std::optional<std::string> text = _translated.Find(key);
    return text ? text : _english.Find(key);
}

void AssetQuenzelStrings::OverrideLanguage(SystemLanguage language) {
    _language = language == SystemLanguage::Unknown ? _device->Language() : language;
    // English needs no second table: with _translated empty, Find falls through to _english.
    _translated = _language == SystemLanguage::English ? StringTable() : StringTable::Load(_language);
}

void FileQuenzelAnalytics::Track(const AnalyticsEvent& event) {
    // Listeners hear the event first, even when it is not written.
    OnTracked.Invoke(event);
    const std::filesystem::path& folder = Preferences::Folder();
    if (!_settings->WriteAnalytics || folder.empty())
        return;
    try {
        if (std::filesystem::exists(folder / ConsentRevokedFile))
            return;
        const std::filesystem::path file = folder / "analytics.jsonl";
        SideFiles::SetAsideWhatIsNoFile(file);
        RotateWhenFull(file);
        SideFiles::Append(file, ToRecord(event).Dump() + '\n');
    } catch (const std::runtime_error& error) {
        // A filesystem_error is a runtime_error, so a failed size check or rename also ends here
        // and costs one event.
        Diagnostics::Warning(Format("An analytics event was lost: {0}", error));
    }
}

void SimulatedQuenzelAds::ShowRewarded(const std::string& place, Callback<bool> onClosed) {
    Play(std::move(onClosed));
}

bool SimulatedQuenzelAds::ShowInterstitial(const std::string& place, Callback<> onClosed) {
    // The boolean is dropped, so onClosed also runs for an advertisement that was not watched;
    // when none is available it is not called at all.
    if (IsAvailable())
        Play({this, [onClosed] { onClosed(); }});
    return IsAvailable();
}

Task<> SimulatedQuenzelAds::Play(Callback<bool> onClosed) {
    // Read before the wait, so a settings change during that frame does not alter the result.
    // Unavailable gives false as well, so ShowRewarded still answers its caller.
    const bool watched = _settings->Ads == AdOutcome::Watched;
    co_await NextFrame();
    onClosed(watched);
}

}
