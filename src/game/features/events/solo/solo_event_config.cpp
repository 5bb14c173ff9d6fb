#include "game/features/events/solo/solo_event_config.h"

#include "core/data/remote/ftue_config.h"
#include "core/logging/log.h"
#include "core/services/event_calendar_service.h"
#include "core/services/norva_config_service.h"
#include "game/features/progress_system/event_progress.h"
#include "game/features/story/story_special.h"
#include "puzzle/api/level_services.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Features::Events {

using namespace Core::Data;

REGISTER_TYPE(SoloBasicEventConfig);
REGISTER_TYPE(SoloBasicEventConfigRewardSprites);
REGISTER_TYPE(RubberDucksEventConfig);
REGISTER_TYPE(CarCollectionEventConfig);

void SoloBasicEventConfigService::Initialize() {
    _eventAfterLevel = _configService->GetFtueConfig().ShowSoloBasicEventAfterLevel;
    _config = _configService->GetSoloBasicEventConfig();
    _eventAvailable = _config.EventAvailable;
    // A document that switches solo events off need not hold their stages.
    for (const EventConfig& look : _soloBasicEventConfig->Events) {
        const auto [usual, special] = ListsOf(look.EventType);
        std::string fault;
        if (!_eventAvailable || (IsSound(*usual, fault) && IsSound(*special, fault)))
            continue;
        Log::Event::Error("Solo event {0} does not run: {1}", look.EventType, fault);
        _faultyKinds.push_back(look.EventType);
    }
}

bool SoloBasicEventConfigService::IsSound(const StageList& stages, std::string& fault) {
    if (stages.empty()) {
        fault = "it has no stages";
        return false;
    }
    for (const BaseEventBalanceConfig& stage : stages) {
        if (stage.Stage <= 0) {
            fault = "a stage has a goal of " + std::to_string(stage.Stage);
            return false;
        }
        if (std::ranges::none_of(stage.RewardConfig, [](const auto& reward) { return reward.Count > 0; })) {
            fault = "a stage pays nothing";
            return false;
        }
    }
    return true;
}

bool SoloBasicEventConfigService::IsEventAvailable() const {
    return _eventAvailable && _eventAfterLevel < _levelNumberProvider->GetMahjongLevel() + 1;
}

const EventConfig& SoloBasicEventConfigService::GetEventConfig() const {
    static const EventConfig none;
    const auto& looks = _soloBasicEventConfig->Events;
    const EventId stored = _soloBasicEventProgress->GetCurrentEventType();
    const auto found = std::ranges::find(looks, stored, &EventConfig::EventType);
    if (found != looks.end())
        return *found;
    return looks.empty() ? none : looks.front();
}

EventResponse SoloBasicEventConfigService::GetAvailableEvent() {
    for (const EventConfig& look : _soloBasicEventConfig->Events) {
        if (std::ranges::find(_faultyKinds, look.EventType) != _faultyKinds.end())
            continue;
        EventResponse response = _eventCalendarService->CheckAvailableSoloEvent(look.EventType);
        if (response.Available)
            return response;
    }
    return {};
}

std::pair<const StageList*, const StageList*> SoloBasicEventConfigService::ListsOf(EventId kind) const {
    switch (kind) {
    case EventId::RidadeRoviv:
        return {&_config.RidadeRovivConfigContainer.RidadeRovivConfigData.RidadeRovivConfig,
                &_config.RidadeRovivConfigContainer.RidadeRovivTicketsConfigData.RidadeRovivConfig};
    case EventId::RubberDuck:
        return {&_config.RubberDuckConfigContainer.RubberDuckConfigData.RubberDuckConfig,
                &_config.RubberDuckConfigContainer.RubberDuckTicketsConfigData.RubberDuckConfig};
    case EventId::VovozeDivud:
        return {&_config.VovozeDivudConfigContainer.VovozeDivudConfigData.VovozeDivudConfig,
                &_config.VovozeDivudConfigContainer.VovozeDivudTicketsConfigData.VovozeDivudConfig};
    case EventId::RoziRadu:
        return {&_config.RoziRaduEventConfigContainer.RoziRaduEventConfigData.ChipsEventConfigs,
                &_config.RoziRaduEventConfigContainer.RoziRaduTicketsEventConfigData.ChipsEventConfigs};
    case EventId::RodevuVeri:
        return {&_config.RodevuVeriConfigContainer.RodevuVeriConfigData.RodevuVeriConfig,
                &_config.RodevuVeriConfigContainer.RodevuVeriTicketsConfigData.RodevuVeriConfig};
    case EventId::CarCollection:
        return {&_config.CarCollectionConfigContainer.CarCollectionConfigData.CarCollectionConfig,
                &_config.CarCollectionConfigContainer.CarCollectionTicketsConfigData.CarCollectionConfig};
    case EventId::ZurIvid:
        return {&_config.ZurIvidConfigContainer.ZurIvidConfigData.ZurIvidConfig,
                &_config.ZurIvidConfigContainer.ZurIvidTicketsConfigData.ZurIvidConfig};
    default:
        // The fruit event's lists serve every kind without lists of its own.
        return {&_config.VadeziruRadConfigContainer.VadeziruRadConfigData.FruitsAndVegetablesConfig,
                &_config.VadeziruRadConfigContainer.VadeziruRadTicketsConfigData.FruitsAndVegetablesConfig};
    }
}

const StageList& SoloBasicEventConfigService::StagesOf(EventId kind) const {
    const auto [usual, special] = ListsOf(kind);
    return _storySpecialConfigService->IsAvailable() ? *special : *usual;
}

int SoloBasicEventConfigService::GetCurrentStageIndex() const {
    const int last = static_cast<int>(GetCurrentEventConfig().size()) - 1;
    const int saved = _soloBasicEventProgress->GetStageIndex();
    if (saved > last && last >= 0)
        Log::Event::Warn("Solo event: the saved stage {0} lies beyond the {1} stages; the last one counts", saved,
                         last + 1);
    return std::clamp(saved, 0, std::max(last, 0));
}

const BaseEventBalanceConfig* SoloBasicEventConfigService::GetCurrentStage() const {
    const StageList& stages = GetCurrentEventConfig();
    return stages.empty() ? nullptr : &stages[static_cast<size_t>(GetCurrentStageIndex())];
}

}
