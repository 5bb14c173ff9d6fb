/*
 * Each test delivers a remote configuration document to the game and checks what the game reads
 * from it and what it logs. Most start from a shipped JSON document under assets/remote, change
 * one thing and pass the text to the fixture, which writes it to a temporary overlay, builds a new
 * container and reads the record through the config service. A table pairs each document key with
 * its getter and with the rules of its record type, so the broad tests loop over the table and
 * need no code per document. A document counts as refused when the shipped record comes back with
 * one error line, and as taken when no error is logged.
 */
#include "core/data/remote/ads_config.h"
#include "core/data/remote/competition_events_config.h"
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
#include "core/services/norva_config_service.h"
#include "game/services/quenzel_installer.h"
#include "platform/platform_installer.h"
#include "puzzle/api/remote_config.h"
#include "runtime/files.h"
#include "runtime/format.h"
#include "support/engine_fixture.h"

#include <filesystem>
#include <set>

namespace Pelagrin::Game::Services {

using namespace Core::Data;
using Core::Services::INorvaConfigService;
using Platform::PlatformInstaller;
using Platform::PlatformSettings;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

/// A document that the publisher's service delivers: its key, the record that the game reads it into, written back as
/// JSON, and the rules it is held to.
struct Document {
    std::string Key;
    // The getters return different record types, so each result goes through ToJson; that lets one
    // test body compare records of any document with ==.
    std::function<Json(const INorvaConfigService&)> Read;
    // These are views, so the field names have to outlive the local record and field list that Of
    // takes them from.
    std::vector<std::string_view> Required;
    DocumentRules Rules;
};

// T is deduced from the getter's return type, so a table row needs no more than a key and a member
// pointer. The record has to be default constructible, because its field list is taken from an
// empty instance.
template <class T>
Document Of(std::string key, const T& (INorvaConfigService::*get)() const) {
    DocumentRules rules;
    // A record type without a static Rules() keeps the default-constructed rules.
    if constexpr (requires { T::Rules(); })
        rules = T::Rules();
    // Stays empty unless the rules need every member, and then the test that removes required
    // members has nothing to remove for this document. Names listed as optional are left out.
    std::vector<std::string_view> required;
    T record;
    const FieldList fields = FieldsOf(record);
    for (const Field& field : fields.Items()) {
        if (rules.NeedsEveryMember && !Contains(rules.Optional, field.Name))
            required.push_back(field.Name);
    }
    return {std::move(key), [get](const INorvaConfigService& config) { return ToJson((config.*get)()); },
            std::move(required), std::move(rules)};
}

// The table is built on the first call and lives until the program ends, so tests may hold
// references to its rows. A key has to equal the stem of its file in assets/remote.
const std::vector<Document>& Documents() {
    using I = INorvaConfigService;
    static const std::vector<Document> all = {
        Of("ads_config", &I::GetAdsConfig),
        Of("ftue_config", &I::GetFtueConfig),
        Of("shop_config", &I::GetShopConfig),
        Of("story_config", &I::GetStoryConfig),
        Of("mahjong_config", &I::GetMahjongConfig),
        Of("service_config", &I::GetServiceConfig),
        Of("star_box_config", &I::GetStarBoxConfig),
        Of("energy_ads_config", &I::GetEnergyAdsConfig),
        Of("bubble_ads_config", &I::GetBubbleAdsConfig),
        Of("multiplier_config", &I::GetMultiplierConfig),
        Of("daily_reward_config", &I::GetDailyRewardConfig),
        Of("notification_config", &I::GetNotificationConfig),
        Of("background_config", &I::GetBackgroundConfig),
        Of("mega_booster_config", &I::GetMegaBoostersConfig),
        Of("story_special_config", &I::GetStorySpecialConfig),
        Of("event_calendar_data", &I::GetEventCalendarConfigContainer),
        Of("solo_events_config", &I::GetSoloBasicEventConfig),
        Of("roadmap_rewards_config", &I::GetRoadmapRewardsConfig),
        Of("comeback_reward_config", &I::GetComebackRewardConfig),
        Of("tickets_rewards_config", &I::GetTicketsRewardsConfig),
        Of("energy_offer_config", &I::GetEnergyConfig),
        Of("roadmap_chapter_rewards_config", &I::GetRoadmapChapterRewardsConfig),
        Of("special_roadmap_rewards_config", &I::GetSpecialRoadmapRewardsConfig),
        Of("special_roadmap_chapter_rewards_config", &I::GetSpecialRoadmapChapterRewardsConfig),
        Of("competition_events_config", &I::GetCompetitionEventConfig),
        Of("comeback_offer_config", &I::GetComebackOfferConfig),
    };
    return all;
}

/// The first value of the member, at any depth, that passes the test; null when there is none.
Json* FindMember(Json& value, std::string_view member, const std::function<bool(const Json&)>& test) {
    // The search is depth first in document order and returns a pointer into the given tree, so
    // writing through it edits that document. In {"A": {"B": 1}, "B": 2} the first "B" is the
    // nested 1, because A is searched through before the outer "B" is reached.
    if (value.IsArray()) {
        for (Json& item : value.Items()) {
            if (Json* found = FindMember(item, member, test))
                return found;
        }
    } else if (value.IsObject()) {
        for (auto& [name, item] : value.Members()) {
            // A member with the right name that fails the test doesn't end the search; its own
            // contents are searched next.
            if (name == member && test(item))
                return &item;
            if (Json* found = FindMember(item, member, test))
                return found;
        }
    }
    return nullptr;
}

// A list is judged by its first item alone. An empty list doesn't count, which is why FirstNumber
// may call front() without a check of its own.
bool IsNumbers(const Json& item) {
    return item.IsNumber() || (item.IsArray() && !item.Items().empty() && item.Items().front().IsNumber());
}

/// The member's first number, or the first number of its list.
Json& FirstNumber(Json& value, std::string_view member) {
    Json* found = FindMember(value, member, IsNumbers);
    if (!found)
        throw std::logic_error("no number under " + std::string(member));
    return found->IsArray() ? found->Items().front() : *found;
}

/// The names of the members that hold numbers, each once, in document order.
void CollectNumbers(const Json& value, std::vector<std::string>& names) {
    if (value.IsArray()) {
        for (const Json& item : value.Items())
            CollectNumbers(item, names);
    } else if (value.IsObject()) {
        for (const auto& [name, item] : value.Members()) {
            // A name is kept once however often it occurs, because FirstNumber changes just its
            // first occurrence: [{"Stars": 5}, {"Stars": 10}] gives "Stars" once, and the tests
            // then replace the 5.
            if (IsNumbers(item) && !Contains(names, name))
                names.push_back(name);
            CollectNumbers(item, names);
        }
    }
}

/// The first list of entries that have an "Id".
Json* FindListWithIds(Json& value) {
    // The outermost list wins: the lists nested in a value are tried only when the value itself
    // doesn't qualify. Only the first entry is looked at for the "Id".
    if (value.IsArray() && !value.Items().empty() && value.Items().front().FindIgnoringCase("Id"))
        return &value;
    if (value.IsArray()) {
        for (Json& item : value.Items()) {
            if (Json* found = FindListWithIds(item))
                return found;
        }
    } else if (value.IsObject()) {
        for (auto& [name, item] : value.Members()) {
            if (Json* found = FindListWithIds(item))
                return found;
        }
    }
    return nullptr;
}

/// The member of an object, to change in place.
Json& In(Json& object, std::string_view member) {
    // The reference points into the caller's document, so nested calls reach down and edit it in
    // place. A missing member throws with its name and ends the test there.
    Json* found = object.Find(member);
    if (!found)
        throw std::logic_error("no " + std::string(member));
    return *found;
}

class RemoteDocuments : public EngineFixture {
protected:
    RemoteDocuments() { _settings->Isolate(); }
    // Deliver clears the overlay on its normal path. This covers an exception halfway through,
    // which would leave the overlay set on a temporary folder that has gone out of scope.
    ~RemoteDocuments() override { Assets::SetOverlay({}); }

    struct Answer {
        Json Record;
        std::vector<std::string> Errors;
    };

    /// What the game reads for the document when the service delivers the text (none: the shipped one), and the
    /// lines that it logs meanwhile.
    Answer Deliver(const Document& document, std::optional<std::string_view> text) {
        // Declared before the container, so it is destroyed after it and the folder is still there
        // while the services live.
        const Files::TemporaryFolder overlay;
        // No text means that no overlay is set at all, which differs from an empty text: that
        // would be delivered as an empty file.
        if (text) {
            Files::WriteText(overlay.Path() / "remote/delivered" / (document.Key + ".json"), *text);
            Assets::SetOverlay(overlay.Path());
        }
        // Each delivery gets a container of its own, so no service instance carries over a
        // document read earlier. The overlay has to be in place by now, before anything is
        // installed or resolved.
        const Ref<Container> root = Container::CreateRoot();
        PlatformInstaller::Install(*root, _settings);
        QuenzelInstaller::Install(*root);
        // The record is turned into JSON while the overlay still stands and the container is
        // alive, so the answer can outlive both. The errors are filled in last, to include the
        // lines logged while resolving and reading.
        Answer answer{document.Read(*root->Resolve<INorvaConfigService>()), {}};
        Assets::SetOverlay({});
        answer.Errors = TakeErrors();
        return answer;
    }

    // Each document's shipped record is read once per test, since every test gets a new fixture.
    // Deliver doesn't touch the map and map nodes don't move, so both the iterator held across the
    // call and the returned reference stay valid.
    const Json& ShippedRecord(const Document& document) {
        auto [at, isNew] = _shipped.try_emplace(document.Key);
        if (isNew)
            at->second = Deliver(document, std::nullopt).Record;
        return at->second;
    }

    /// Refused with one line that names the key and the fault, and the shipped one stands in.
    void ExpectRefused(const Document& document, std::string_view text, std::string_view fault) {
        const Answer answer = Deliver(document, text);
        EXPECT_TRUE(answer.Record == ShippedRecord(document)) << "the shipped one stands";
        // ElementsAre with a single matcher demands exactly one line, so a second complaint fails
        // the test too. An empty fault matches any wording.
        EXPECT_THAT(answer.Errors, ElementsAre(AllOf(HasSubstr("\"" + document.Key + "\""), HasSubstr(fault))));
    }

    /// Taken without a word, as the record that the other form of the same document gives.
    void ExpectTaken(const Document& document, std::string_view text, const Json& record) {
        const Answer answer = Deliver(document, text);
        EXPECT_THAT(answer.Errors, IsEmpty());
        EXPECT_TRUE(answer.Record == record) << answer.Record.Dump().substr(0, 400);
    }

    // The document as written, before the game makes a record of it. Tests edit copies of this one
    // and compare the outcome with ShippedRecord.
    static Json ShippedDocument(const Document& document) {
        return Assets::ReadJson("remote/" + document.Key + ".json");
    }

    // Loaded before the constructor body isolates it, then shared by all the containers that a
    // test builds.
    Ref<PlatformSettings> _settings = PlatformSettings::Load();
    std::map<std::string, Json> _shipped;
};

}

TEST_F(RemoteDocuments, TheTableHoldsEveryDocumentThatShips) {
    std::set<std::string> shipped;
    // The iteration order is unspecified and subfolders aren't entered; collecting into sets makes
    // the order irrelevant. The relative path needs the working directory to be the one that holds
    // assets.
    for (const auto& entry : std::filesystem::directory_iterator("assets/remote")) {
        if (entry.path().extension() == ".json")
            shipped.insert(entry.path().stem().string());
    }
    std::set<std::string> listed;
    for (const Document& document : Documents())
        listed.insert(document.Key);
    // This fails in both directions: for a shipped file without a row and for a row without a
    // file.
    EXPECT_EQ(listed, shipped);
    // Each shipped one keeps its own rules.
    for (const Document& document : Documents()) {
        SCOPED_TRACE(document.Key);
        ExpectTaken(document, ShippedDocument(document).Dump(), ShippedRecord(document));
    }
}

TEST_F(RemoteDocuments, AnEmptyPartialOrRepeatingDocumentIsRefusedAndTheShippedOneStands) {
    for (const Document& document : Documents()) {
        SCOPED_TRACE(document.Key);
        const Json shipped = ShippedDocument(document);
        const std::string text = shipped.Dump(true);
        // The first missing member differs between documents, so the expected text stops at the
        // opening quote of its name.
        ExpectRefused(document, "{}", "it has no \"");
        ExpectRefused(document, "[]", "not an object");
        // Half the text leaves the outer object unclosed, so it can't parse. The empty fault
        // leaves the parser's wording open, while the key must still be named.
        ExpectRefused(document, text.substr(0, text.size() / 2), "");
        for (std::string_view member : document.Required) {
            SCOPED_TRACE(member);
            Json without = shipped;
            // If the shipped document lacked the member, nothing would change and the refusal
            // would prove nothing, so the test stops here.
            ASSERT_TRUE(without.Remove(member));
            ExpectRefused(document, without.Dump(), Format("no \"{0}\"", member));
        }
        for (std::string_view member : document.Rules.Filled) {
            SCOPED_TRACE(member);
            Json emptied = shipped;
            // The member may lie at any depth. It is replaced by an empty value of its own kind,
            // so that the refusal is about emptiness and not about a wrong type.
            Json* list =
                FindMember(emptied, member, [](const Json& item) { return item.IsArray() || item.IsObject(); });
            ASSERT_TRUE(list);
            *list = list->IsObject() ? Json::Object() : Json::Array();
            ExpectRefused(document, emptied.Dump(), Format("\"{0}\" is empty", member));
        }
        Json repeated = shipped;
        if (Json* list = FindListWithIds(repeated)) {
            // The entry is copied into a temporary first, because pushing may move the list's
            // storage while the source is an element of it.
            list->Push(Json(list->Items().front()));
            ExpectRefused(document, repeated.Dump(), "twice");
        }
    }
}

TEST_F(RemoteDocuments, ACheckedNumberIsCheckedAsReadWhetherWrittenAsANumberOrAsText) {
    for (const Document& document : Documents()) {
        const Json shipped = ShippedDocument(document);
        std::vector<std::string> members;
        CollectNumbers(shipped, members);
        for (const std::string& member : members) {
            SCOPED_TRACE(document.Key + ": " + member);
            // A member takes the range that the document's rules give under its exact name, and
            // DefaultRange when they give none.
            const auto own = std::ranges::find(document.Rules.Ranges, std::string_view(member), &NumberRange::Member);
            const NumberRange range = own == document.Rules.Ranges.end() ? DefaultRange : *own;
            // Each call starts from a new copy, so changes don't add up. In a list only the first
            // number is replaced: 5 put into [10, 20] gives [5, 20].
            auto with = [&](const Json& value) {
                Json changed = shipped;
                FirstNumber(changed, member) = value;
                return changed.Dump();
            };
            // The number 5 becomes the JSON string "5".
            auto asText = [](const Json& number) { return Json(number.Dump()); };
            // In range: the text reads as the number. The bounds of a default range may break what the feature
            // relies on beyond it, so a member of its own range is tried at its bounds, and any other as it ships.
            Json asShipped = shipped;
            std::vector<Json> inRange{FirstNumber(asShipped, member)};
            if (own != document.Rules.Ranges.end())
                inRange = {Json(range.Least), Json(range.Most)};
            for (const Json& number : inRange) {
                const Answer asNumber = Deliver(document, with(number));
                // A refused number would make the shipped record the expected one below, and the
                // two forms would no longer be compared with each other.
                ASSERT_THAT(asNumber.Errors, IsEmpty()) << number.Dump();
                ExpectTaken(document, with(asText(number)), asNumber.Record);
            }
            // Past the default range by far, as a float would read 1,000,000,001 as its bound.
            const int64_t above = range.Most == DefaultRange.Most ? 2 * DefaultRange.Most : range.Most + 1;
            for (const Json& number : {Json(range.Least - 1), Json(above)}) {
                ExpectRefused(document, with(number), Format("\"{0}\" is {1}", member, number.Dump()));
                // The expected line is the same as for the plain number, without quotes around the
                // value: the text has to be read as a number before the range is checked.
                ExpectRefused(document, with(asText(number)), Format("\"{0}\" is {1}", member, number.Dump()));
            }
        }
    }
}

TEST_F(RemoteDocuments, ANestedRecordThatLeavesAMemberOutOrNamesNothingIsRefused) {
    // Change edits a copy of the shipped document in place, and Fault is the part of the error
    // line that must appear.
    struct Case {
        std::string_view Key;
        std::function<void(Json&)> Change;
        std::string_view Fault;
    };
    // Reaches the first entry of the named list inside the first entry of "Data"; both lists must
    // have entries.
    auto firstOf = [](Json& document, std::string_view list) -> Json& {
        return In(In(document, "Data").Items().front(), list).Items().front();
    };
    const std::vector<Case> cases = {
        // A stage's box or a chapter's reward that reads its count as 0 pays nothing.
        {"special_roadmap_rewards_config", [&](Json& d) { firstOf(d, "Rewards").Remove("Amount"); },
         "an entry of \"Rewards\" has no \"Amount\""},
        {"special_roadmap_chapter_rewards_config", [&](Json& d) { firstOf(d, "Rewards").Remove("Count"); },
         "an entry of \"Rewards\" has no \"Count\""},
        {"star_box_config",
         [](Json& d) { In(In(d, "StarsBoxConfig"), "Goals").Items().front().Remove("RewardConfig"); },
         "an entry of \"Goals\" has no \"RewardConfig\""},
        {"story_special_config", [](Json& d) { In(d, "MapData").Items().front().Remove("SpecialChapterId"); },
         "an entry of \"MapData\" has no \"SpecialChapterId\""},
        // An id that names no chapter of its own story leaves the one it was meant for without its reward.
        {"special_roadmap_chapter_rewards_config",
         [](Json& d) { In(d, "Data").Items().front().Set("Id", "Lost Lagoon"); },
         "the chapter \"Lost Lagoon\" is not in the story"},
        {"roadmap_chapter_rewards_config", [](Json& d) { In(d, "Data").Items().front().Set("Id", "Sea Pearl"); },
         "the chapter \"Sea Pearl\" is not in the story"},
        // The upper bound is left out: a range that does not rise holds no count.
        {"tickets_rewards_config",
         [](Json& d) { In(d, "RewardConfig").Items().back().Set("TicketsRange", Json::Array({Json(60), Json(20)})); },
         "the \"TicketsRange\" [60, 20] holds no count"},
        {"tickets_rewards_config",
         [](Json& d) { In(d, "RewardConfig").Items().back().Set("TicketsRange", Json::Array({Json(20), Json(20)})); },
         "the \"TicketsRange\" [20, 20] holds no count"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(std::string(each.Key) + ": " + std::string(each.Fault));
        // The key has to be one of the table's, since the result of the search is dereferenced
        // directly.
        const Document& document = *std::ranges::find(Documents(), each.Key, &Document::Key);
        Json changed = ShippedDocument(document);
        each.Change(changed);
        ExpectRefused(document, changed.Dump(), each.Fault);
    }
}

TEST_F(RemoteDocuments, TextThatIsNotUtf8IsRefusedWithItsLine) {
    const Document& document =
        *std::ranges::find(Documents(), "special_roadmap_chapter_rewards_config", &Document::Key);
    // The cases are bytes that never occur in UTF-8, an overlong form of "/", an encoded
    // surrogate, and a lead byte without its continuation. The first literal is split because a
    // hex escape takes in every hex digit after it, and "cd" would become part of \xfe.
    for (std::string_view id : {"ab\xff\xfe"
                                "cd",
                                "\xc0\xaf", "\xed\xa0\x80", "caf\xc3"}) {
        SCOPED_TRACE(Json(std::string(id)).Dump());
        const std::string text = "{\n\"Data\": [{\"Id\": \"" + std::string(id) +
                                 "\", \"Rewards\": [{\"ResourceType\": \"Coins\", \"Count\": 1}]}]}";
        ExpectRefused(document, text, "a byte that is not UTF-8 (line 2)");
    }
    // Characters beyond ASCII, and the replacement character itself, are text like any other.
    Json written = ShippedDocument(document);
    // The value mixes sequences of three, two and four bytes, so each multi-byte length has to
    // pass.
    In(In(written, "Data").Items().front(), "Rewards")
        .Items()
        .front()
        .Set("Meta", "\xef\xbf\xbd caf\xc3\xa9 \xf0\x9f\x90\x9a");
    const Answer answer = Deliver(document, written.Dump());
    EXPECT_THAT(answer.Errors, IsEmpty());
}

}
