#include "game/features/progress_system/player_progress_model.h"

#include <climits>
#include <cmath>

#include "runtime/math.h"
#include "runtime/strings.h"

namespace Pelagrin::Game::Features::ProgressSystem {

using Core::Data::ProgressType;
using Core::Services::ProgressValue;

namespace {

using Notes = std::vector<std::string>;

/// The nearest count to a number, rounding half to even, within [least, most]; nothing for what is no number.
std::optional<int64_t> NearestCount(const Json& json, int64_t least, int64_t most) {
    std::optional<double> number;
    if (json.IsNumber())
        number = json.AsDouble();
    else if (json.IsString())
        number = ParseNearestDouble(json.AsString());
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    return static_cast<int64_t>(
        std::clamp(std::nearbyint(*number), static_cast<double>(least), static_cast<double>(most)));
}

/// Reads a record as it was saved. Damage may leave a count inside it past what a count holds, with a fraction, or as
/// the text of a number: that member alone becomes the nearest count, as a bare count does. Where it holds no number at
/// all (letters, true, a list), the member keeps its default, as a bare count keeps its record's. Either way the note
/// tells the record, which mends the count further where play can't reach it and saves it. Wider integers are dates and
/// sizes, not counts: their damage still costs the record.
class SavedRecordReader final : public JsonReader {
public:
    explicit SavedRecordReader(Notes& notes) : _notes(notes) {}

    int64_t ReadInteger(const Json& json, int64_t least, int64_t most, int64_t before) override {
        try {
            return JsonReader::ReadInteger(json, least, most, before);
        } catch (const JsonError&) {
            if (most > INT32_MAX)
                throw;
            const int64_t count = NearestCount(json, least, most).value_or(before);
            _notes.push_back(
                Format("{0} is saved as {1}, and is read as {2}", MemberPath(), Excerpt(json.Dump()), count));
            return count;
        }
    }

private:
    Notes& _notes;
};

template <class T>
void Assign(T& field, const Json& json, Notes& notes) {
    field = SavedRecordReader(notes).Read<T>(json);
}

/// The general reader would take a number for text.
void Assign(std::optional<std::string>& field, const Json& json, Notes&) {
    field = json.AsString();
}

/// A bare count. Damage may leave it past what a count holds (2147483648, 1e300), with a fraction, or as text: the
/// nearest count is taken, rounding half to even, and the note tells the record. Text that is no number is an error.
void Assign(int& field, const Json& json, Notes& notes) {
    if (json.IsInteger() && std::in_range<int>(json.AsInt64())) {
        field = static_cast<int>(json.AsInt64());
        return;
    }
    if (!json.IsNumber() && !json.IsString())
        json.AsDouble();
    const std::optional<int64_t> nearest = NearestCount(json, INT_MIN, INT_MAX);
    if (!nearest)
        throw JsonError("\"" + Excerpt(json.AsString()) + "\" is no number");
    const int count = static_cast<int>(*nearest);
    if (!json.IsString() || count != *ParseNearestDouble(json.AsString()))
        notes.push_back(Format("{0} is saved, and is read as {1}", Excerpt(json.Dump()), count));
    field = count;
}

template <class T>
bool Take(T& field, const ProgressValue& value) {
    const T* taken = value.Find<T>();
    if (taken)
        field = *taken;
    return taken;
}

/// A value that may be missing is held as it is.
template <class T>
bool Take(std::optional<T>& field, const ProgressValue& value) {
    const T* taken = value.Find<T>();
    if (taken)
        field = *taken;
    return taken;
}

template <auto Member, ProgressType Type>
constexpr ProgressField FieldAt(std::string_view name) {
    return {Type, name, [](const PlayerProgressModel& model) { return ProgressValue(model.*Member); },
            [](PlayerProgressModel& model, const Json& json) {
                if (json.IsNull())
                    return;
                Notes notes;
                Assign(model.*Member, json, notes);
                if (notes.empty())
                    model.Mended.Remove(Type);
                else
                    model.Mended[Type] = std::move(notes);
            },
            [](PlayerProgressModel& model, const ProgressValue& value) {
                return value.IsNull() || Take(model.*Member, value);
            }};
}

#define ROW(Type, Member) FieldAt<&PlayerProgressModel::Member, ProgressType::Type>(#Member)

constexpr ProgressField Table[] = {
    ROW(App, AppPersistentModel),
    ROW(Avatars, AvatarPersistentModel),
    ROW(BackgroundSystem, BackgroundSystemModel),
    ROW(Booster, BoostersData),
    ROW(ChainOffer, ChainOfferModel),
    ROW(Coins, CoinsCount),
    ROW(Decoration, DecorationSaveData),
    ROW(DailyShopRewards, DailyShopRewardModel),
    ROW(Energy, EnergyCount),
    ROW(Tickets, TicketsCount),
    ROW(Health, HealthPersistentModel),
    ROW(InfinityLevels, InfinityMahjongData),
    ROW(MahjongData, MahjongData),
    ROW(MahjongLevel, MahjongLevel),
    ROW(MegaBooster, MegaBoosterData),
    ROW(NoAds, NoAdsPersistentModel),
    ROW(OneTimePopups, ShownOneTimePopups),
    ROW(Settings, SettingsPersistentModel),
    ROW(Shop, ShopPersistentModel),
    ROW(ShopCascade, ShopCascadeModel),
    ROW(SoloBasicEvent, SoloBasicEventModel),
    ROW(CompetitionEvent, CompetitionEventModel),
    ROW(Stars, StarsCount),
    ROW(StarsBox, StarBoxData),
    ROW(Tutorial, TutorialPersistentModel),
    ROW(TicketSaleOffer, TicketSaleOfferPersistentModel),
    ROW(MahjongBubbleAds, MahjongBubbleAdsModel),
    ROW(DailyRewards, RewardProgressModel),
    ROW(DailyRewardsNew, DailyRewardModel),
    ROW(EnergyAds, EnergyAdsModel),
    ROW(EnergyOffer, EnergyOfferPersistentModel),
    ROW(ComebackOffer, ComebackOfferModel),
    ROW(Purchases, PurchasesModel),
    ROW(RoadmapPersistent, RoadmapPersistentModel),
    ROW(Chapter, ChapterId),
    ROW(Quest, QuestProgresses),
    ROW(TellAgainData, TellAgainData),
    ROW(StorySpecial, StorySpecialPersistentModel),
    ROW(StorySpecialRoadmap, StorySpecialModel),
    ROW(StorySpecialChapter, SpecialChapterId),
    ROW(StorySpecialQuest, SpecialQuestProgresses),
    ROW(StorySpecialTellAgain, StorySpecialTellAgain),
};

#undef ROW

}

std::span<const ProgressField> ProgressFields() {
    return Table;
}

const ProgressField* FindProgressField(ProgressType type) {
    const ProgressField* field = std::ranges::find(Table, type, &ProgressField::Type);
    return field == std::end(Table) ? nullptr : field;
}

ProgressValue PlayerProgressModel::GetDataOfType(ProgressType progressType) const {
    const ProgressField* field = FindProgressField(progressType);
    return field ? field->Get(*this) : ProgressValue();
}

Json PlayerProgressModel::ToJson() const {
    Json json = Json::Object();
    for (const ProgressField& field : Table)
        json.Set(field.Name, field.Get(*this).ToJson());
    return json;
}

}
