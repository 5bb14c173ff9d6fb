#include "game/features/progress_system/player_progress_model.h"

#include <climits>
#include <cmath>

#include <fmt/format.h>

#include "runtime/math.h"
#include "runtime/strings.h"
#include "runtime/utf8.h"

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

/// For each byte of the text, whether it is one that no UTF-8 holds, as damage leaves.
std::vector<bool> DamagedBytes(std::string_view text) {
    std::vector<bool> damaged(text.size(), false);
    for (std::size_t offset = 0; offset < text.size();) {
        const std::size_t start = offset;
        if (Utf8::Next(text, offset) == Utf8::Replacement && text.substr(start, offset - start) != "\xEF\xBF\xBD")
            damaged[start] = true;
    }
    return damaged;
}

bool IsDamaged(std::string_view text) {
    const std::vector<bool> damaged = DamagedBytes(text);
    return std::ranges::find(damaged, true) != damaged.end();
}

/// Whether any member's name in the record is damaged so.
bool HoldsDamagedNames(const Json& json) {
    if (json.IsArray())
        return std::ranges::any_of(json.Items(), HoldsDamagedNames);
    if (!json.IsObject())
        return false;
    return std::ranges::any_of(json.Members(), [](const Json::Member& member) {
        return IsDamaged(member.first) || HoldsDamagedNames(member.second);
    });
}

/// The damaged bytes stand for as many of the name's letters, or were put into it.
bool StandsFor(std::string_view damaged, std::string_view name) {
    const std::vector<bool> isDamaged = DamagedBytes(damaged);
    std::string kept;
    bool isSameButThose = damaged.size() == name.size();
    for (std::size_t at = 0; at < damaged.size(); ++at) {
        if (isDamaged[at])
            continue;
        kept += damaged[at];
        isSameButThose = isSameButThose && std::tolower(static_cast<unsigned char>(damaged[at])) ==
                                               std::tolower(static_cast<unsigned char>(name[at]));
    }
    return isSameButThose || Detail::SameLetters(kept, name);
}

/// The name with its damaged bytes shown, as a log line can hold them.
std::string Shown(std::string_view damaged) {
    const std::vector<bool> isDamaged = DamagedBytes(damaged);
    std::string shown;
    for (std::size_t at = 0; at < damaged.size(); ++at)
        shown += isDamaged[at] ? fmt::format("\\x{:02x}", static_cast<unsigned char>(damaged[at]))
                               : std::string(1, damaged[at]);
    return Excerpt(shown);
}

/// A member's name that damage left bytes in that are no UTF-8 would make the member unknown, and its value lost
/// unheard: the hearts read as none. Where the names of a new record (`shape`) hold one alone that it stands for, and
/// the record holds that one under no other name, it is read as that member; either way the note tells the record.
void MendDamagedNames(Json& json, const Json& shape, const std::string& path, Notes& notes) {
    if (json.IsArray() && shape.IsArray() && !shape.Items().empty()) {
        for (Json& item : json.Items())
            MendDamagedNames(item, shape.Items().front(), path, notes);
    }
    if (!json.IsObject() || !shape.IsObject() || shape.Members().empty())
        return;
    for (Json::Member& member : json.Members()) {
        if (IsDamaged(member.first)) {
            std::vector<std::string_view> meant;
            for (const Json::Member& known : shape.Members()) {
                if (StandsFor(member.first, known.first))
                    meant.push_back(known.first);
            }
            const bool isGiven = meant.size() == 1 && json.FindIgnoringCase(meant.front());
            const std::string place = path.empty() ? "" : path + ".";
            if (meant.size() == 1 && !isGiven) {
                notes.push_back(Format("{0}{1} is saved under the damaged name \"{2}\", and is read as {1}", place,
                                       meant.front(), Shown(member.first)));
                member.first = std::string(meant.front());
            } else if (isGiven) {
                notes.push_back(Format("{0}\"{1}\" is a damaged name of {2}, which is saved whole beside it, and is "
                                       "left out",
                                       place, Shown(member.first), meant.front()));
            } else {
                notes.push_back(Format("{0}\"{1}\" is a damaged name that tells no member, and is left out", place,
                                       Shown(member.first)));
            }
        }
        if (const Json* inner = shape.FindIgnoringCase(member.first))
            MendDamagedNames(member.second, *inner, path.empty() ? member.first : path + "." + member.first, notes);
    }
}

/// The members of a new record, and of those that it holds, as JSON.
template <class T>
Json ShapeOf() {
    return ToJson(T{});
}

template <class T>
Json ShapeOf(std::type_identity<Ref<T>>) {
    return ToJson(Make<T>());
}

template <class T>
Json NewShape() {
    if constexpr (requires { ShapeOf(std::type_identity<T>()); })
        return ShapeOf(std::type_identity<T>());
    else
        return ShapeOf<T>();
}

template <class T>
void Assign(T& field, const Json& json, Notes& notes) {
    if (!HoldsDamagedNames(json)) {
        field = SavedRecordReader(notes).Read<T>(json);
        return;
    }
    Json mended = json;
    MendDamagedNames(mended, NewShape<T>(), "", notes);
    field = SavedRecordReader(notes).Read<T>(mended);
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
