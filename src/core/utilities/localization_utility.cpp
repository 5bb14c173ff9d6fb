/*
 * Turns a time span into a short localized timer, and a chapter's id into the key of its localized
 * title.
 */
#include "core/utilities/localization_utility.h"

#include "runtime/format.h"

namespace Pelagrin::Core::Utilities {

std::string LocalizationUtility::GetNormalizedTimer(TimeSpan time, Borrowed<Services::ILocalization> localization) {
    auto part = [&](int count, const char* unitKey) {
        return Format("{0:D2}{1}", count, localization->Localize(unitKey));
    };
    // The largest unit that is not zero picks the pair, and smaller units are dropped: 3 h 5 min
    // 40 s shows 03 hours and 05 minutes. Under an hour the minutes stay even at zero, so 9 s
    // shows 00 minutes and 09 seconds.
    if (time.Days() >= 1)
        return part(time.Days(), LOCALIZED_DAYS_KEY) + " " + part(time.Hours(), LOCALIZED_HOURS_KEY);
    if (time.Hours() >= 1)
        return part(time.Hours(), LOCALIZED_HOURS_KEY) + " " + part(time.Minutes(), LOCALIZED_MINUTES_KEY);
    return part(time.Minutes(), LOCALIZED_MINUTES_KEY) + " " + part(time.Seconds(), LOCALIZED_SECONDS_KEY);
}

std::string LocalizationConstants::UI::Roadmap::GetChapterKey(std::string_view chapterId) {
    // The keys cannot be worked out from the position, since some chapters have numbers such as
    // 13.2 and the last entry lies outside the chapter keys.
    static constexpr std::pair<std::string_view, const char*> titles[] = {
        {"Strange Signal", "ui/chapter/01"},
        {"Pyramid Monster", "ui/chapter/02"},
        {"The lighthouse must shine! 2", "ui/chapter/03"},
        {"The runaway bride", "ui/chapter/04"},
        {"Frozen Orrick", "ui/chapter/05"},
        {"After the shipwreck", "ui/chapter/06"},
        {"Looking for Zevuzev", "ui/chapter/07"},
        {"What other house?", "ui/chapter/08"},
        {"Run, Deruv, Run!", "ui/chapter/09"},
        {"Grandpa's Bunker", "ui/chapter/10"},
        {"House Key", "ui/chapter/11"},
        {"Wild Wild West", "ui/chapter/12"},
        {"Something in the air", "ui/chapter/13"},
        {"Alone at home?", "ui/chapter/13.2"},
        {"Father's daughter", "ui/chapter/14"},
        {"Heart of the Jungle", "ui/chapter/14.2"},
        {"In a Big City", "ui/chapter/15"},
        {"Star Map", "ui/chapter/15.2"},
        {"Sea Pearl", "ui/chapter/16"},
        {"Coming Soon", "ui/text/26"},
    };
    for (const auto& [id, key] : titles) {
        // The id must match in full, including case and punctuation; an unknown one gives an empty
        // string.
        if (id == chapterId)
            return key;
    }
    return {};
}

}
