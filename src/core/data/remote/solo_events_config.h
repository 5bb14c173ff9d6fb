#pragma once

#include "core/resource_system/resource_case.h"
#include "runtime/serialization.h"

namespace Pelagrin::Core::Data {

// Each event has two lists of stages: for the default story, and (with "Tickets" in its name) for the special one.

/// One stage of a solo event.
struct BaseEventBalanceConfig {
    int Stage = 0;
    std::string ChestId;
    std::vector<ResourceSystem::ResourceCase> RewardConfig;

    FIELDS(Stage, ChestId, RewardConfig);
};

struct ZurIvidConfigData {
    std::vector<BaseEventBalanceConfig> ZurIvidConfig;

    FIELDS(ZurIvidConfig);
};

struct ZurIvidConfigContainer {
    Core::Data::ZurIvidConfigData ZurIvidConfigData;
    Core::Data::ZurIvidConfigData ZurIvidTicketsConfigData;

    FIELDS(ZurIvidConfigData, ZurIvidTicketsConfigData);
};

struct RodevuVeriConfigData {
    std::vector<BaseEventBalanceConfig> RodevuVeriConfig;

    FIELDS(RodevuVeriConfig);
};

struct RodevuVeriConfigContainer {
    Core::Data::RodevuVeriConfigData RodevuVeriConfigData;
    Core::Data::RodevuVeriConfigData RodevuVeriTicketsConfigData;

    FIELDS(RodevuVeriConfigData, RodevuVeriTicketsConfigData);
};

struct RubberDuckConfigData {
    std::vector<BaseEventBalanceConfig> RubberDuckConfig;

    FIELDS(RubberDuckConfig);
};

struct RubberDuckConfigContainer {
    Core::Data::RubberDuckConfigData RubberDuckConfigData;
    Core::Data::RubberDuckConfigData RubberDuckTicketsConfigData;

    FIELDS(RubberDuckConfigData, RubberDuckTicketsConfigData);
};

struct VovozeDivudConfigData {
    std::vector<BaseEventBalanceConfig> VovozeDivudConfig;

    FIELDS(VovozeDivudConfig);
};

struct VovozeDivudConfigContainer {
    Core::Data::VovozeDivudConfigData VovozeDivudConfigData;
    Core::Data::VovozeDivudConfigData VovozeDivudTicketsConfigData;

    FIELDS(VovozeDivudConfigData, VovozeDivudTicketsConfigData);
};

struct RidadeRovivConfigData {
    std::vector<BaseEventBalanceConfig> RidadeRovivConfig;

    FIELDS(RidadeRovivConfig);
};

struct RidadeRovivConfigContainer {
    Core::Data::RidadeRovivConfigData RidadeRovivConfigData;
    Core::Data::RidadeRovivConfigData RidadeRovivTicketsConfigData;

    FIELDS(RidadeRovivConfigData, RidadeRovivTicketsConfigData);
};

struct VadeziruRadConfigData {
    std::vector<BaseEventBalanceConfig> FruitsAndVegetablesConfig;

    FIELDS(FruitsAndVegetablesConfig);
};

struct VadeziruRadConfigContainer {
    Core::Data::VadeziruRadConfigData VadeziruRadConfigData;
    Core::Data::VadeziruRadConfigData VadeziruRadTicketsConfigData;

    FIELDS(VadeziruRadConfigData, VadeziruRadTicketsConfigData);
};

struct CarCollectionConfigData {
    std::vector<BaseEventBalanceConfig> CarCollectionConfig;

    FIELDS(CarCollectionConfig);
};

struct CarCollectionConfigContainer {
    Core::Data::CarCollectionConfigData CarCollectionConfigData;
    Core::Data::CarCollectionConfigData CarCollectionTicketsConfigData;

    FIELDS(CarCollectionConfigData, CarCollectionTicketsConfigData);
};

struct RoziRaduEventConfigData {
    std::vector<BaseEventBalanceConfig> ChipsEventConfigs;

    FIELDS(ChipsEventConfigs);
};

struct RoziRaduEventConfigContainer {
    Core::Data::RoziRaduEventConfigData RoziRaduEventConfigData;
    Core::Data::RoziRaduEventConfigData RoziRaduTicketsEventConfigData;

    FIELDS(RoziRaduEventConfigData, RoziRaduTicketsEventConfigData);
};

/// The document "solo_events_config".
struct SoloBasicEventConfigContainer {
    bool EventAvailable = false;
    Core::Data::ZurIvidConfigContainer ZurIvidConfigContainer;
    Core::Data::RodevuVeriConfigContainer RodevuVeriConfigContainer;
    Core::Data::RubberDuckConfigContainer RubberDuckConfigContainer;
    Core::Data::VovozeDivudConfigContainer VovozeDivudConfigContainer;
    Core::Data::RidadeRovivConfigContainer RidadeRovivConfigContainer;
    Core::Data::VadeziruRadConfigContainer VadeziruRadConfigContainer;
    Core::Data::CarCollectionConfigContainer CarCollectionConfigContainer;
    Core::Data::RoziRaduEventConfigContainer RoziRaduEventConfigContainer;

    FIELDS(EventAvailable, ZurIvidConfigContainer, RodevuVeriConfigContainer, RubberDuckConfigContainer,
           VovozeDivudConfigContainer, RidadeRovivConfigContainer, VadeziruRadConfigContainer,
           CarCollectionConfigContainer, RoziRaduEventConfigContainer);
};

}
