/*
 * Deals types to the tiles of a field that have none. One step sorts these tiles by layer into
 * `_mapLayers`, another fills `_queueList` with profiles in order of priority, and `ApplyTypes`
 * then gives each profile to a random tile on a layer that its range allows. A new field gets its
 * queue from the stage's groups, while a shuffle builds it from the profiles its tiles carry.
 */
#include "puzzle/builder/types_generator.h"

#include "puzzle/api/json_handler.h"
#include "puzzle/chip/chip_parts.h"
#include "puzzle/chip/chip_renderer.h"
#include "runtime/random.h"

namespace Mahjong::Builder {

namespace {

void SetByPriority(std::vector<ChipGroupProfile>& profiles) {
    // The lowest number comes first, and the stable sort keeps profiles of equal priority in their
    // given order.
    std::ranges::stable_sort(profiles, {}, &ChipGroupProfile::priority);
}

std::vector<ChipGroupProfile> CreateStageProfile(IField& field) {
    std::vector<ChipGroupProfile> profiles;
    for (const Handle<IChip>& chip : GetFieldChips(field))
        profiles.push_back(chip->Get<ProfileContainer>()->Profile);
    return profiles;
}

void ClearTypes(IField& field) {
    for (const Handle<IChip>& chip : GetFieldChips(field)) {
        chip->ClearType();
        chip->Get<ChipRenderer>()->DestroyAnimation();
    }
}

}

void TypesGenerator::GenerateByGroup(GeneratorData& data, const ChipsTypesCollection& collection, IField& field) {
    // Tiles with an assigned type get their look first; the layer map then passes them over, so
    // the queue is dealt only to the others.
    InstanceAssignedTypes(collection, field);
    GenerateLayerMap(field);
    GenerateQueueByGroup(data);
    ApplyTypes(collection);
}

void TypesGenerator::MixingMap(IField& field) {
    GenerateQueueBySingle(CreateStageProfile(field));
    // The layer map takes only tiles whose type is empty, so the types must be cleared before it
    // is built.
    ClearTypes(field);
    GenerateLayerMap(field);
    ApplyTypes(*field.ChipsTypes);
}

void TypesGenerator::CopyProfile(IField& field) {
    for (const Handle<IChip>& chip : field.Chips())
        if (chip)
            chip->Get<ProfileContainer>()->Profile.type = chip->Type;
}

void LevelGeneratorData::GenerateCardTypeConfig(const GeneratorData& data, const std::filesystem::path& name) {
    API::JsonHandler::GenerateFile(name, API::JsonHandler::Serialize(data));
}

GeneratorData LevelGeneratorData::OpenCardTypeConfig(const std::filesystem::path& path) {
    return API::JsonHandler::Deserialize<GeneratorData>(API::JsonHandler::OpenFile(path));
}

void TypesGenerator::InstanceAssignedTypes(const ChipsTypesCollection& collection, IField& field) {
    for (const Handle<IChip>& chip : field.Chips()) {
        if (chip->Type.empty())
            continue;
        chip->SetType(collection.GetCardByName(chip->Type));
        chip->Get<ProfileContainer>()->Assigned(chip->Type);
    }
}

void TypesGenerator::GenerateLayerMap(IField& field) {
    for (const Handle<IChip>& chip : field.Chips()) {
        // A tile that a booster has just brought back may still be on the slot row's layers.
        if (chip && chip->Type.empty())
            _mapLayers[std::clamp(chip->Layer(), 0, LayerCount - 1)].push_back(chip);
    }
}

void TypesGenerator::GenerateQueueByGroup(GeneratorData& data) {
    SetByPriority(data.chips);
    // A group count of 2 puts six copies in the queue, one for each tile. The count is raised to
    // at least 0 before the cast, as a negative one would become a huge size.
    for (const ChipGroupProfile& profile : data.chips)
        _queueList.insert(_queueList.end(), 3 * static_cast<size_t>(std::max(profile.groups, 0)), profile);
}

void TypesGenerator::GenerateQueueBySingle(std::vector<ChipGroupProfile> profiles) {
    SetByPriority(profiles);
    _queueList = std::move(profiles);
}

void TypesGenerator::ApplyTypes(const ChipsTypesCollection& collection) {
    Random& random = Random::Shared();
    for (const ChipGroupProfile& element : _queueList) {
        const std::vector<int> candidates = GetLayerArray(element.range);
        // When the range has no free tile, the profile goes to the lowest layer that has one, so
        // it is not lost.
        const std::optional<int> layer = candidates.empty() ? GetFirstFreeLayer() : random.Pick(candidates);
        // No layer has a free tile left, so the rest of the queue is dropped.
        if (!layer)
            return;
        ChipList& cards = _mapLayers[*layer];
        // Moving the drawn tile to the end lets it be removed without shifting the others. Their
        // order does not matter, as each draw is random.
        std::swap(cards[random.Range(0, Count(cards))], cards.back());
        IChip& chip = *cards.back();
        cards.pop_back();

        chip.SetType(collection.GetCardByName(element.type));
        chip.Get<ProfileContainer>()->Apply(element);
        chip.Type = element.type;
    }
}

// `Max` limits how many layers are gathered and is not the number of a layer. With `Min` 2, `Max`
// 2 and layer 3 empty, the result is layers 2 and 4. A `Max` of 0 or less still looks at the first
// layer, because the limit is tested after it.
std::vector<int> TypesGenerator::GetLayerArray(LayerRange range) const {
    std::vector<int> layers;
    for (int layer = std::max(range.Min, 0); layer < LayerCount; ++layer) {
        if (!_mapLayers[layer].empty())
            layers.push_back(layer);
        if (Count(layers) >= range.Max)
            break;
    }
    return layers;
}

std::optional<int> TypesGenerator::GetFirstFreeLayer() const {
    // Starting at layer 0 with a limit of one gives just the lowest layer that still has a free
    // tile.
    const std::vector<int> lowest = GetLayerArray({0, 1});
    return lowest.empty() ? std::nullopt : std::optional(lowest.front());
}

}
