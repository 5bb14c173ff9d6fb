/*
 * Lays out the mega booster document: a switch, a version and, for each booster type, the settings
 * of its little charge, big charge and streak. Numbers have no ranges of their own here, so
 * CheckDocument holds them to DefaultRange.
 */
#pragma once

#include "core/data/remote/document_rules.h"
#include "core/resource_system/resource_type.h"
#include "runtime/serialization.h"

namespace Pelagrin::Core::Data {

ENUM(MegaBoosterVersion, A = 0, B = 1);

struct LittleChargeConfig {
    int ChargeReloadTimePerMinutes = 0;
    int ActivationTimePerMinutes = 0;

    FIELDS(ChargeReloadTimePerMinutes, ActivationTimePerMinutes);
};

struct BigChargeConfig {
    // The little charge has a member of the same name, so a range declared for this name would
    // bind both.
    int ActivationTimePerMinutes = 0;
    int ActivationCostInEnergyPoints = 0;

    FIELDS(ActivationTimePerMinutes, ActivationCostInEnergyPoints);
};

struct StreakConfig {
    int StreakCount = 0;

    FIELDS(StreakCount);
};

struct MegaBoosterConfig {
    // The qualified type names are needed because each field has the same name as its type.
    Core::Data::LittleChargeConfig LittleChargeConfig;
    Core::Data::BigChargeConfig BigChargeConfig;
    Core::Data::StreakConfig StreakConfig;

    FIELDS(LittleChargeConfig, BigChargeConfig, StreakConfig);
};

/// The document "mega_booster_config".
struct MegaBoostersConfigContainer {
    bool IsFeatureEnabled = false;
    Core::Data::MegaBoosterVersion MegaBoosterVersion{};
    OrderedMap<ResourceSystem::MegaBoosterType, MegaBoosterConfig> ConfigItems;

    FIELDS(IsFeatureEnabled, MegaBoosterVersion, ConfigItems);

    /// A document without the settings of the kinds has none: a kind without them is not built, and is off.
    static DocumentRules Rules() { return {.Optional = {"ConfigItems"}}; }
};

}
