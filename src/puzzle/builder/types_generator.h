#pragma once

#include "puzzle/api/chip_types.h"
#include "puzzle/field/field.h"

#include <filesystem>

namespace Mahjong::Builder {

/// For the level tools: a stage's generator input as a file of its own, written and read as level documents are.
struct LevelGeneratorData {
    static void GenerateCardTypeConfig(const GeneratorData& data, const std::filesystem::path& name);
    static GeneratorData OpenCardTypeConfig(const std::filesystem::path& path);
};

/// Deals types to tiles. One generator serves one deal.
class TypesGenerator {
public:
    /// A level keeps its tiles below this layer.
    static constexpr int LayerCount = 99;

    /// Tiles with an assigned type keep it; the others get the stage's groups.
    void GenerateByGroup(GeneratorData& data, const ChipsTypesCollection& collection, IField& field);
    /// The shuffle: deals the types that are on the field again, each within its group's layers.
    void MixingMap(IField& field);
    /// For the level tools: each tile's profile takes the type that the tile has now.
    static void CopyProfile(IField& field);

private:
    void InstanceAssignedTypes(const ChipsTypesCollection& collection, IField& field);
    void GenerateLayerMap(IField& field);
    /// Three entries for each triplet of a group.
    void GenerateQueueByGroup(GeneratorData& data);
    /// One entry for each profile.
    void GenerateQueueBySingle(std::vector<ChipGroupProfile> profiles);
    void ApplyTypes(const ChipsTypesCollection& collection);
    std::vector<int> GetLayerArray(LayerRange range) const;
    std::optional<int> GetFirstFreeLayer() const;

    /// The tiles still without a type, by layer.
    std::array<ChipList, LayerCount> _mapLayers;
    /// One entry for each tile to deal.
    std::vector<ChipGroupProfile> _queueList;
};

}
