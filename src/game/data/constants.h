/*
 * Holds fixed strings and one limit, grouped by area in structs that have static constants as
 * their only members. They are compile-time values, so no instance is needed and they can be used
 * during static initialization. Where a string serves as a stored key, changing its spelling makes
 * values saved under the old one unreachable.
 */
#pragma once

namespace Pelagrin::Game::Data {

/// The placements that go with every advertisement request.
struct AdConst {
    // A real, non-empty text, as is the rewarded counterpart: a test for null or an empty string
    // doesn't recognize it.
    static constexpr const char* AD_INTERSTITIAL_NONE = "ad_interstitial_none";
    static constexpr const char* AD_INTERSTITIAL_LEVEL_COMPLETE = "ad_interstitial_level_complete";
    static constexpr const char* AD_INTERSTITIAL_REMATCH = "ad_interstitial_rematch";
    static constexpr const char* AD_REWARDED_NONE = "ad_rewarded_none";
    static constexpr const char* AD_REWARDED_AVATAR = "ad_rewarded_avatar";
    static constexpr const char* AD_REWARDED_BUBBLE = "ad_rewarded_bubble";
    static constexpr const char* AD_REWARDED_DAILY_SHOP = "ad_rewarded_daily_shop";
    static constexpr const char* AD_REWARDED_DECORATION = "ad_rewarded_decoration";
    static constexpr const char* AD_REWARDED_ENERGY = "ad_rewarded_energy";
    static constexpr const char* AD_REWARDED_HEART_REFILL = "ad_rewarded_heart_refill";
    static constexpr const char* AD_REWARDED_MAHJONG_SHUFFLE = "ad_rewarded_mahjong_shuffle";
    static constexpr const char* AD_REWARDED_TRY_AGAIN = "ad_rewarded_try_again";
    static constexpr const char* AD_REWARDED_WIN_SCREEN = "ad_rewarded_win_screen";
    static constexpr const char* AD_REWARDED_MAHJONG_SLOT = "ad_rewarded_mahjong_slot";
};

// `AssetSystemEntry` maps each label to the path of a story document. The special pair fills the
// data of `StoryType::Special`, the other pair that of `StoryType::Default`.
struct AssetSystemConst {
    static constexpr const char* MAPPER_ASSET_LABEL = "MapperAsset";
    static constexpr const char* ROADMAP_ASSET_LABEL = "RoadmapAsset";
    static constexpr const char* SPECIAL_MAPPER_ASSET_LABEL = "SpecialMapperAsset";
    static constexpr const char* SPECIAL_ROADMAP_ASSET_LABEL = "SpecialRoadmapAsset";
};

struct AnalyticsConst {
    static constexpr const char* MAIN_SCREEN_COINS = "MainScreen_Coins";
};

/// Preference keys.
struct DebugConst {
    // Read as a JSON bool that defaults to false, so without a stored value the console stays
    // closed.
    static constexpr const char* CONSOLE_KEY = "debug_console_key";
    static constexpr const char* ANALYTICS_KEY = "debug_analytics_key";
};

struct GameConst {
    static constexpr const char* COINS_KEY = "coins_key";
    static constexpr const char* STARS_KEY = "stars_key";
    static constexpr const char* HEALTH_KEY = "health_key";
    static constexpr const char* ENERGY_KEY = "energy_key";
};

struct ProfileConst {
    static constexpr const char* DEFAULT_AVATAR_ID = "avatar_021";
    static constexpr const char* DEFAULT_NAME_PROFILE = "Player";
    /// In characters: what the name's field takes.
    static constexpr int NameLimit = 14;
};

struct StoryConst {
    static constexpr const char* TUTORIAL_KEY = "JourneyTutorial";
};

}
