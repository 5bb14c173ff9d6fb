#pragma once

#include "core/services/localization.h"
#include "core/tooltips/tooltip_controller.h"
#include "engine/assets/assets.h"
#include "engine/render/sprite.h"
#include "runtime/collections.h"
#include "runtime/inject.h"

/// What a tooltip looks up: where its bubble sits, and how its rewards read.
namespace Pelagrin::Game::Services {

struct TooltipOffsets {
    /// From what the bubble points at to the tip of its tail.
    Vec2 SpawnOffset;
    /// The margin to the screen's left and right edges.
    float ScreenBordersOffset = 0;
    /// The bubble hangs below what it points at, its tail up: for what has a title just above it.
    bool Below = false;
    /// The bubble lays its picture, its words and its rewards side by side in one band: a low bubble for what has
    /// little room beside it.
    bool Band = false;

    FIELDS(SpawnOffset, ScreenBordersOffset, Below, Band);
};

struct TooltipOffsetConfig : Object {
    OrderedMap<Core::Tooltips::TooltipType, TooltipOffsets> OffsetConfigs;
    /// For one tooltip, named by its id, in place of its type's.
    OrderedMap<std::string, TooltipOffsets> ById;

    FIELDS(OffsetConfigs, ById);
};

struct TooltipRewardsConfig : Object {
    OrderedMap<Core::ResourceSystem::ResourceType, Sprite> Rewards;

    FIELDS(Rewards);
};

class ITooltipOffsetService : public virtual Object {
public:
    /// All zero for a type without an entry.
    virtual TooltipOffsets GetOffsets(Core::Tooltips::TooltipType tooltipType) const = 0;
    /// The tooltip's own entry, or else its type's.
    virtual TooltipOffsets GetOffsets(Core::Tooltips::TooltipType tooltipType, std::string_view id) const = 0;
};

/// Both lists have one item for each reward, so icons and amounts cannot slip apart.
class ITooltipRewardsService : public virtual Object {
public:
    using Rewards = Core::Tooltips::ITooltipController::Rewards;

    /// The sprite is empty for a reward without an icon.
    virtual std::vector<Sprite> GetRewardsSprites(const Rewards& resourceCases) const = 0;
    virtual std::vector<std::string> GetRewardText(const Rewards& resourceCases) const = 0;
};

class TooltipOffsetService final : public ITooltipOffsetService {
public:
    explicit TooltipOffsetService(Ref<TooltipOffsetConfig> config) : _config(std::move(config)) {}

    TooltipOffsets GetOffsets(Core::Tooltips::TooltipType tooltipType) const override;
    TooltipOffsets GetOffsets(Core::Tooltips::TooltipType tooltipType, std::string_view id) const override;

private:
    Ref<TooltipOffsetConfig> _config;
};

class TooltipRewardsService final : public ITooltipRewardsService {
public:
    explicit TooltipRewardsService(Ref<TooltipRewardsConfig> config) : _config(std::move(config)) {}

    std::vector<Sprite> GetRewardsSprites(const Rewards& resourceCases) const override;
    std::vector<std::string> GetRewardText(const Rewards& resourceCases) const override;

private:
    std::string AmountOf(const Core::ResourceSystem::ResourceCase& reward) const;

    Ref<TooltipRewardsConfig> _config;
    Inject<Core::Services::ILocalization> _localization;
};

}
