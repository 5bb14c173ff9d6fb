/*
 * Turns the avatar service's unlock events into analytics calls. The constructor subscribes once,
 * and from then on each event passes its avatar id on unchanged, while TextOf renders the location
 * type and the source as the words the reports use. No state is kept between events, and the
 * subscription lasts until Dispose ends it.
 */
#include "game/features/player/avatar_analytics_service.h"

#include "game/features/player/player_services.h"
#include "game/services/analytics/analytics_service.h"

namespace Pelagrin::Game::Features::Player {

using Core::Data::AvatarLocationSource;
using Core::Data::AvatarLocationType;

namespace {

std::string TextOf(AvatarLocationType type) {
    using enum AvatarLocationType;
    // The words are part of the reports and differ from the enumerators in places: RewardAds goes
    // out as "rewardADS".
    static const OrderedMap<AvatarLocationType, std::string> texts{{RewardAds, "rewardADS"},
                                                                   {GameEvent, "gameEvent"},
                                                                   {GoldenCup, "goldenCup"},
                                                                   {GamePlay, "gamePlay"},
                                                                   {Story, "story"}};
    // A type with no row, such as None, is reported as "none" instead of failing.
    return texts.GetOrDefault(type, "none");
}

/// The reports know the month's reward as "loginMouth".
std::string TextOf(AvatarLocationSource source) {
    using enum AvatarLocationSource;
    static const OrderedMap<AvatarLocationSource, std::string> texts{{Debug, "debug"},
                                                                     {Ads, "ads"},
                                                                     {Tournament, "tournament"},
                                                                     {League, "league"},
                                                                     {LoginWeek, "loginWeek"},
                                                                     {LoginMonth, "loginMouth"},
                                                                     {Compensation, "compensation"},
                                                                     {Roadmap, "roadmap"}};
    // Wearing an avatar unlocks it with the source None, which has no row, so that unlock is
    // reported as "none".
    return texts.GetOrDefault(source, "none");
}

}

AvatarAnalyticsService::AvatarAnalyticsService() {
    // The subscription is tied to this, so EndSubscriptions in Dispose can end it before the
    // captured pointer goes stale.
    _avatarService->OnAvatarUnlocked.Subscribe(
        this, [this](const std::string& id, AvatarLocationType type, AvatarLocationSource source) {
            _analytics->TrackAvatarObtain(id, TextOf(type), TextOf(source));
        });
}

}
