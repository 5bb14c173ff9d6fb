/*
 * Reads the publisher's remote documents into typed records, each on first use, and keeps them for
 * the life of the service. A getter asks its document holder for the record; the holder fetches
 * the delivered and the shipped text and parses the delivered one. Parsing checks size, encoding,
 * JSON shape and content in turn, and reports trouble by an exception. That exception is what
 * makes the holder turn to the shipped text.
 */
#include "game/services/config/quenzel_config_service.h"

#include "core/data/remote/ads_config.h"
#include "core/data/remote/competition_events_config.h"
#include "core/data/remote/document_rules.h"
#include "core/data/remote/event_calendar_config.h"
#include "core/data/remote/ftue_config.h"
#include "core/data/remote/mega_booster_config.h"
#include "core/data/remote/offers_config.h"
#include "core/data/remote/rewards_config.h"
#include "core/data/remote/service_config.h"
#include "core/data/remote/shop_config.h"
#include "core/data/remote/solo_events_config.h"
#include "core/data/remote/story_config.h"
#include "core/data/remote/story_rewards_config.h"
#include "core/data/roadmap.h"
#include "core/logging/log.h"
#include "engine/assets/assets.h"
#include "platform/quenzel_config.h"
#include "puzzle/api/remote_config.h"
#include "runtime/format.h"
#include "runtime/utf8.h"

#include <algorithm>

namespace Pelagrin::Game::Services {

namespace {

using namespace Core::Data;

/// Ids and names from the publisher end up in logs, saves and on the screen, which all take UTF-8. A save or a level
/// with such a byte is still read, as it stands; a delivered document has the shipped one to fall back on.
void CheckUtf8(std::string_view text) {
    // Documents are mostly ASCII, which needs no decoding; the line is counted only for the message.
    for (size_t offset = 0; offset < text.size();) {
        // Bytes below 0x80 are whole characters in UTF-8, so they can be stepped over singly.
        if (static_cast<unsigned char>(text[offset]) < 0x80) {
            ++offset;
            continue;
        }
        const size_t start = offset;
        if (Utf8::Next(text, offset) == Utf8::Replacement && offset - start == 1)
            throw JsonError("it holds a byte that is not UTF-8",
                            1 + static_cast<int>(std::ranges::count(text.substr(0, start), '\n')));
    }
}

/// An id as a line of the log shows it.
std::string Shown(std::string_view id) {
    constexpr int longest = 40;
    // The length is counted and cut in characters, not bytes, so a long id is not split inside a
    // character. An id of exactly 40 is shown whole, and one of 41 loses its last character to the
    // ellipsis.
    return Utf8::Length(id) > longest ? Utf8::Substring(id, 0, longest) + "…" : std::string(id);
}

bool HasChapter(const Roadmap& roadmap, std::string_view id) {
    return std::ranges::any_of(roadmap.Chapters, [id](const Ref<Chapter>& chapter) { return chapter->Id == id; });
}

/// A chapter's reward is found by the chapter's id: an entry under any other pays nothing, and the chapter goes
/// without.
void CheckNamesOf(const ChapterRewardsConfigContainer& record, const Roadmap& roadmap) {
    // One unknown id is enough to reject the whole document, not just its entry.
    for (const ChapterRewardsConfigData& entry : record.Data) {
        if (!HasChapter(roadmap, entry.Id))
            throw JsonError(Format("the chapter \"{0}\" is not in the story", Shown(entry.Id)));
    }
}

/// `story` is the roadmap asset whose chapters the document's ids name, if it names any.
template <class T>
T ParseDocument(const std::optional<std::string>& text, std::string_view story) {
    // The messages begin with "it" because they are put after the document's name in the log line.
    if (!text)
        throw JsonError("it is missing");
    // The size is checked before the scan and the parse, so an oversized document costs neither.
    // One of exactly the limit still passes.
    if (text->size() > MaxDocumentBytes)
        throw JsonError(Format("it is {0} bytes long, over the limit of {1}", text->size(), MaxDocumentBytes));
    CheckUtf8(*text);
    const Json document = Json::Parse(*text);
    // Valid JSON can also be an array or a bare value, which has no fields to read a record from.
    if (!document.IsObject())
        throw JsonError("it is not an object");
    T record = FromJson<T>(document);
    CheckDocument(document, record);
    // True only for records that have a matching CheckNamesOf, which in this file is the chapter
    // rewards. An overload for another record must be declared above this template or in the
    // record's own namespace; otherwise the condition is false and the check drops out without an
    // error.
    if constexpr (requires(const Roadmap& roadmap) { CheckNamesOf(record, roadmap); }) {
        // The roadmap is loaded only when there are names to check, so other documents do not pay
        // for it.
        if (!story.empty())
            CheckNamesOf(record, *Assets::Load<RoadmapAsset>(story)->Roadmap);
    }
    return record;
}

/// A document, read when it is first asked for: the service is made early, and each document costs only the frame of
/// whoever needs it first.
template <HasFields T>
class RemoteDocument {
public:
    // Making one reads nothing. The views are kept as they are, so the key and the story must
    // outlive the holder; the string literals used below do.
    explicit RemoteDocument(std::string_view key, std::string_view story = {}) : _key(key), _story(story) {}

    // Once a read succeeds, later calls return the same record, and a text delivered after that is
    // not looked at. If the read throws, nothing is stored and the next call tries again. The
    // reference is good for as long as the holder lives.
    const T& Get(const Platform::IQuenzelConfig& sdk) const {
        if (!_record)
            _record.emplace(Read(sdk));
        return *_record;
    }

private:
    // Prefers the delivered text and falls back on the shipped one as a whole; the two are never
    // merged field by field.
    T Read(const Platform::IQuenzelConfig& sdk) const {
        const std::optional<std::string> shipped = sdk.GetShippedDocument(_key);
        const std::optional<std::string> delivered = sdk.GetDocument(_key);
        // The shipped one goes with the content it names, even where that content comes in another version.
        try {
            // An equal text is the shipped document itself, so it gets an empty story and skips
            // the name check. A delivered text that differs, even by a space, is checked against
            // the roadmap. Two absent texts also compare equal, and then parsing throws because
            // the text is missing.
            return ParseDocument<T>(delivered, delivered == shipped ? std::string_view() : _story);
        } catch (const std::exception& error) {
            // Anything derived from std::exception leads here, so a roadmap that throws such an
            // error while loading also rejects the delivered document.
            Log::Game::Error("The remote document \"{0}\" is unusable, so the shipped one stands in: {1}", _key, error);
            // This call is outside the try block, so an exception about the shipped text goes on
            // to whoever called the getter.
            return ParseDocument<T>(shipped, {});
        }
    }

    std::string_view _key;
    std::string_view _story;
    // Mutable, so that the const getters can fill it on first use.
    mutable std::optional<T> _record;
};

// Each getter hands the injected SDK to the holder of its document. A new document needs a holder
// with its key and a getter that overrides the interface. The records live in the holders, so the
// references returned must not outlive this service.
class QuenzelConfigService final : public Core::Services::INorvaConfigService {
public:
    const AdsConfigContainer& GetAdsConfig() const override { return _ads.Get(*_sdk); }
    const FtueConfigContainer& GetFtueConfig() const override { return _ftue.Get(*_sdk); }
    const ShopConfigContainer& GetShopConfig() const override { return _shop.Get(*_sdk); }
    const StoryConfigContainer& GetStoryConfig() const override { return _story.Get(*_sdk); }
    const Mahjong::API::MahjongConfigContainer& GetMahjongConfig() const override { return _mahjong.Get(*_sdk); }
    const ServiceConfigContainer& GetServiceConfig() const override { return _service.Get(*_sdk); }
    const StarBoxConfigContainer& GetStarBoxConfig() const override { return _starBox.Get(*_sdk); }
    const EnergyAdsConfigContainer& GetEnergyAdsConfig() const override { return _energyAds.Get(*_sdk); }
    const BubbleAdsConfigContainer& GetBubbleAdsConfig() const override { return _bubbleAds.Get(*_sdk); }
    const MultiplierConfigContainer& GetMultiplierConfig() const override { return _multiplier.Get(*_sdk); }
    const DailyRewardConfigContainer& GetDailyRewardConfig() const override { return _dailyReward.Get(*_sdk); }
    const NotificationConfigContainer& GetNotificationConfig() const override { return _notification.Get(*_sdk); }
    const BackgroundSystemConfigContainer& GetBackgroundConfig() const override { return _background.Get(*_sdk); }
    const MegaBoostersConfigContainer& GetMegaBoostersConfig() const override { return _megaBoosters.Get(*_sdk); }
    const StorySpecialConfigContainer& GetStorySpecialConfig() const override { return _storySpecial.Get(*_sdk); }
    const EventCalendarConfigContainer& GetEventCalendarConfigContainer() const override {
        return _eventCalendar.Get(*_sdk);
    }
    const SoloBasicEventConfigContainer& GetSoloBasicEventConfig() const override { return _soloBasicEvent.Get(*_sdk); }
    const RoadmapRewardsConfigContainer& GetRoadmapRewardsConfig() const override { return _roadmapRewards.Get(*_sdk); }
    const ComebackRewardConfigContainer& GetComebackRewardConfig() const override { return _comebackReward.Get(*_sdk); }
    const TicketsRewardsConfigContainer& GetTicketsRewardsConfig() const override { return _ticketsRewards.Get(*_sdk); }
    const EnergyOfferConfigContainer& GetEnergyConfig() const override { return _energy.Get(*_sdk); }
    const ChapterRewardsConfigContainer& GetRoadmapChapterRewardsConfig() const override {
        return _roadmapChapterRewards.Get(*_sdk);
    }
    const RoadmapRewardsConfigContainer& GetSpecialRoadmapRewardsConfig() const override {
        return _specialRoadmapRewards.Get(*_sdk);
    }
    const ChapterRewardsConfigContainer& GetSpecialRoadmapChapterRewardsConfig() const override {
        return _specialRoadmapChapterRewards.Get(*_sdk);
    }
    const CompetitionEventConfigContainer& GetCompetitionEventConfig() const override {
        return _competitionEvent.Get(*_sdk);
    }
    const ComebackOfferConfigContainer& GetComebackOfferConfig() const override { return _comebackOffer.Get(*_sdk); }
    // Asked of the SDK on every call, unlike the documents, which are kept.
    bool DebugEnabled() const override { return _sdk->Debugger() != 0; }

private:
    Inject<Platform::IQuenzelConfig> _sdk;
    // The argument is the key under which the SDK is asked for both texts. It cannot be worked out
    // from the field's name: the solo basic event, for one, is under "solo_events_config" and the
    // event calendar under "event_calendar_data".
    const RemoteDocument<AdsConfigContainer> _ads{"ads_config"};
    const RemoteDocument<FtueConfigContainer> _ftue{"ftue_config"};
    const RemoteDocument<ShopConfigContainer> _shop{"shop_config"};
    const RemoteDocument<StoryConfigContainer> _story{"story_config"};
    const RemoteDocument<Mahjong::API::MahjongConfigContainer> _mahjong{"mahjong_config"};
    const RemoteDocument<ServiceConfigContainer> _service{"service_config"};
    const RemoteDocument<StarBoxConfigContainer> _starBox{"star_box_config"};
    const RemoteDocument<EnergyAdsConfigContainer> _energyAds{"energy_ads_config"};
    const RemoteDocument<BubbleAdsConfigContainer> _bubbleAds{"bubble_ads_config"};
    const RemoteDocument<MultiplierConfigContainer> _multiplier{"multiplier_config"};
    const RemoteDocument<DailyRewardConfigContainer> _dailyReward{"daily_reward_config"};
    const RemoteDocument<NotificationConfigContainer> _notification{"notification_config"};
    const RemoteDocument<BackgroundSystemConfigContainer> _background{"background_config"};
    const RemoteDocument<MegaBoostersConfigContainer> _megaBoosters{"mega_booster_config"};
    const RemoteDocument<StorySpecialConfigContainer> _storySpecial{"story_special_config"};
    const RemoteDocument<EventCalendarConfigContainer> _eventCalendar{"event_calendar_data"};
    const RemoteDocument<SoloBasicEventConfigContainer> _soloBasicEvent{"solo_events_config"};
    const RemoteDocument<RoadmapRewardsConfigContainer> _roadmapRewards{"roadmap_rewards_config"};
    const RemoteDocument<ComebackRewardConfigContainer> _comebackReward{"comeback_reward_config"};
    const RemoteDocument<TicketsRewardsConfigContainer> _ticketsRewards{"tickets_rewards_config"};
    const RemoteDocument<EnergyOfferConfigContainer> _energy{"energy_offer_config"};
    // The second argument names the roadmap whose chapters a delivered text may mention.
    const RemoteDocument<ChapterRewardsConfigContainer> _roadmapChapterRewards{"roadmap_chapter_rewards_config",
                                                                               "story/roadmap"};
    const RemoteDocument<RoadmapRewardsConfigContainer> _specialRoadmapRewards{"special_roadmap_rewards_config"};
    // Same record type as the holder above for the main roadmap, but its ids are looked up in the
    // special one, so a main chapter's id is accepted here only if the special roadmap has it too.
    const RemoteDocument<ChapterRewardsConfigContainer> _specialRoadmapChapterRewards{
        "special_roadmap_chapter_rewards_config", "story/special_roadmap"};
    const RemoteDocument<CompetitionEventConfigContainer> _competitionEvent{"competition_events_config"};
    const RemoteDocument<ComebackOfferConfigContainer> _comebackOffer{"comeback_offer_config"};
};

}

void InstallQuenzelConfigService(Container& container) {
    // The class has internal linkage, so other source files can bind it only through this
    // function.
    container.Bind<QuenzelConfigService>();
}

}
