#pragma once

#include "game/services/analytics/content_serial_numbers.h"
#include "game/services/analytics/feature_analytics.h"
#include "kits/building/quest_controller.h"
#include "kits/building/quest_hooks.h"

namespace Pelagrin::Game::Services {

/// Reports the story's chapters, quests, repairs and cinematics. Times are whole seconds into the cinematic.
class JourneyAnalyticService final : public FeatureAnalytics {
public:
    void SendQuestStartedEvent(const std::string& questId);
    void SendQuestCompleteEvent(const std::string& questId);
    void SendRepairUnlockedEvent(const Vantrel::Building::RepairInfo& repair, int repairSerialNumber);
    void SendRepairCompletedEvent(const Vantrel::Building::RepairInfo& repair, int repairSerialNumber);
    /// Also saves the chapter as the one entered last.
    void TrySendNewChapterId(const std::string& chapterId);
    void SendCinematicStartedEvent(const std::string& cinematicName);
    /// A repair as content that the player starts to view, under its number.
    void SendRepairStartedEvent(const std::string& repairName);
    void SendCinematicRewindEvent(int timeFromStart, const std::string& cinematicName);
    void SendGoHomeEvent(int timeFromStart, const std::string& cinematicName);

private:
    Inject<Features::ProgressSystem::IStoryChapterProgressProvider> _storyChapterProgressProvider;
    Inject<ContentSerialNumberProvider> _contentSerialNumberProvider;
};

/// Passes the steps of one quest on to the journey's analytics.
class JourneyAnalyticHooks final : public Vantrel::Building::HooksStub {
public:
    explicit JourneyAnalyticHooks(Handle<Vantrel::Building::IQuestController> questController)
        : _questController(std::move(questController)) {}

    Task<> OnQuestStarted(std::string questId, CancellationToken) override;
    Task<> OnQuestComplete(std::string questId, CancellationToken) override;
    void OnRepairUnlocked(const std::string& repairId) override;
    Task<> OnRepairComplete(std::string repairId, CancellationToken) override;

private:
    /// It holds these hooks.
    Handle<Vantrel::Building::IQuestController> _questController;
    Inject<JourneyAnalyticService> _journeyAnalyticService;
    Inject<ContentSerialNumberProvider> _contentSerialNumberProvider;
};

}
