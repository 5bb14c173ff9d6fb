#pragma once

#include "core/services/localization.h"
#include "runtime/date_time.h"

namespace Pelagrin::Core::Utilities {

struct LocalizationUtility {
    static constexpr const char* LOCALIZED_DAYS_KEY = "ui/timer/days";
    static constexpr const char* LOCALIZED_HOURS_KEY = "ui/timer/hours";
    static constexpr const char* LOCALIZED_MINUTES_KEY = "ui/timer/minutes";
    static constexpr const char* LOCALIZED_SECONDS_KEY = "ui/timer/seconds";

    /// A countdown in its two largest units: "02d 05h", "05h 03m" or "00m 59s".
    static std::string GetNormalizedTimer(TimeSpan time, Borrowed<Services::ILocalization> localization);
};

namespace LocalizationConstants::UI::Roadmap {

inline constexpr const char* TITLE = "ui/toolbar/02";

/// The key of a chapter's title; empty for an unknown chapter.
std::string GetChapterKey(std::string_view chapterId);

}

}
