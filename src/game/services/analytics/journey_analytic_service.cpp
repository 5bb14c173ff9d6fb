/*
 * Turns steps of the story into analytics events. JourneyAnalyticHooks receives the steps of a
 * quest, looks up a repair's details and serial number where needed, and calls
 * JourneyAnalyticService, which adds the current context and passes the event to the analytics
 * service. Content events start from a name alone, and the service finds the number itself.
 * Chapters are the one case with a stored state: the saved chapter decides whether there is
 * anything to report.
 */
#include "game/services/analytics/journey_analytic_service.h"
#include "game/installers/installer_registry.h"

namespace Pelagrin::Game::Services {

using Vantrel::Building::RepairInfo;

void JourneyAnalyticService::SendQuestStartedEvent(const std::string& questId) {
    _analyticsService->TrackQuestUnlocked(questId, GetContext());
}

void JourneyAnalyticService::SendQuestCompleteEvent(const std::string& questId) {
    _analyticsService->TrackQuestFinished(questId, GetContext());
}

// The caller supplies the serial number, unlike in the content methods below. The price is left
// out here and sent only on completion.
void JourneyAnalyticService::SendRepairUnlockedEvent(const RepairInfo& repair, int repairSerialNumber) {
    _analyticsService->TrackRepairUnlocked(repairSerialNumber, repair.id, GetContext());
}

void JourneyAnalyticService::SendRepairCompletedEvent(const RepairInfo& repair, int repairSerialNumber) {
    _analyticsService->TrackRepairFinished(repair.price, repairSerialNumber, repair.id, GetContext());
}

void JourneyAnalyticService::TrySendNewChapterId(const std::string& chapterId) {
    std::optional<std::string> saved;
    // Asking first keeps "no chapter saved" apart from a saved value: the optional then stays
    // empty.
    if (_storyChapterProgressProvider->HasChapter())
        saved = _storyChapterProgressProvider->GetChapter();
    // An empty optional equals no string, so a first chapter gets past this check, while a
    // repeated call for the saved chapter reports nothing.
    if (saved == chapterId)
        return;
    _analyticsService->TrackChapterFinished(saved, GetContext());
    // `saved` is a copy read earlier, so the checks and events here still see the previous chapter
    // after this write. Without the write, the next call with the same chapter would report it
    // again.
    _storyChapterProgressProvider->SaveProgress(chapterId);
    if (saved != "")
        _analyticsService->TrackChapterUnlocked(chapterId, GetContext());
}

void JourneyAnalyticService::SendCinematicStartedEvent(const std::string& cinematicName) {
    const int number = _contentSerialNumberProvider->GetCinematicNumber(cinematicName);
    _analyticsService->TrackContentStarted(number, ContentType::Cinematic, cinematicName, GetContext());
}

void JourneyAnalyticService::SendRepairStartedEvent(const std::string& repairName) {
    const int number = _contentSerialNumberProvider->GetRepairNumber(repairName);
    _analyticsService->TrackContentStarted(number, ContentType::Repair, repairName, GetContext());
}

void JourneyAnalyticService::SendCinematicRewindEvent(int timeFromStart, const std::string& cinematicName) {
    const int number = _contentSerialNumberProvider->GetCinematicNumber(cinematicName);
    _analyticsService->TrackRewindContent(number, timeFromStart, cinematicName, GetContext());
}

// Going home is reported as skipping the cinematic, with the time at which the player left it.
void JourneyAnalyticService::SendGoHomeEvent(int timeFromStart, const std::string& cinematicName) {
    const int number = _contentSerialNumberProvider->GetCinematicNumber(cinematicName);
    _analyticsService->TrackSkipContent(number, timeFromStart, ContentType::Cinematic, cinematicName, GetContext());
}

// The hooks that return a task do their work before returning and hand back an empty task, so the
// quest has nothing to wait for.
Task<> JourneyAnalyticHooks::OnQuestStarted(std::string questId, CancellationToken) {
    _journeyAnalyticService->SendQuestStartedEvent(questId);
    return {};
}

Task<> JourneyAnalyticHooks::OnQuestComplete(std::string questId, CancellationToken) {
    _journeyAnalyticService->SendQuestCompleteEvent(questId);
    return {};
}

void JourneyAnalyticHooks::OnRepairUnlocked(const std::string& repairId) {
    // The hook gets only an ID, so the details come from the quest controller and the number from
    // the serial number provider, both under that same ID.
    _journeyAnalyticService->SendRepairUnlockedEvent(_questController->GetRepairInfo(repairId),
                                                     _contentSerialNumberProvider->GetRepairNumber(repairId));
}

Task<> JourneyAnalyticHooks::OnRepairComplete(std::string repairId, CancellationToken) {
    _journeyAnalyticService->SendRepairCompletedEvent(_questController->GetRepairInfo(repairId),
                                                      _contentSerialNumberProvider->GetRepairNumber(repairId));
    return {};
}

REGISTER_SERVICE(LocalServices, JourneyAnalyticService);

}
