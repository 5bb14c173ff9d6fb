/*
 * Builds the controller that runs a stage's quest, together with the chain of hooks that hears its
 * steps. The provider finds the quest data by the scene component's GUID or by the stage's id,
 * picks a purse, and passes both to Build. Build makes the hooks and the controller, stores the
 * controller as the current instance and connects a new roadmap listener. GetInstance returns that
 * instance or starts the search for the stage's scene component. The small hook classes save the
 * scene and suggest notifications as the quest moves on.
 */
#include "game/features/story/story_quest_controllers.h"

#include "core/data/quest_data.h"
#include "core/logging/log.h"
#include "core/services/persistence_service.h"
#include "core/services/story_provider.h"
#include "engine/scene/scenes.h"
#include "game/features/energy_offer/energy_offer.h"
#include "game/features/notifications/notifications_suggestion.h"
#include "game/features/progress_system/story_progress.h"
#include "game/features/story/quest/quest_component.h"
#include "game/features/story/story_purse.h"
#include "game/services/analytics/journey_analytic_service.h"
#include "kits/building/quest_progress.h"
#include "kits/tell_again/restore_service.h"
#include "runtime/loop.h"

#include <stdexcept>

namespace Pelagrin::Game::Features::Story {

using namespace Vantrel::Building;

// A stage without a quest has no repairs to look up or sell, so asking for one is a caller's
// mistake and throws instead of returning an empty value.
RepairInfo EndlessQuestController::GetRepairInfo(const std::string& id) const {
    throw std::logic_error("The quest of a stage without one has no repair \"" + id + "\".");
}

Task<> EndlessQuestController::Buy(std::string id, CancellationToken) {
    throw std::logic_error("The quest of a stage without one sells no repair \"" + id + "\".");
}

// Made on first use and then shared. Holders keep the same proxy while Build points its
// Implementation at the hooks of the newest controller.
Ref<ProxyQuestHooks> AnalyticsHooksProvider::GetAnalyticHooks() {
    if (!_instance)
        _instance = New<ProxyQuestHooks>();
    return _instance;
}

void SaveSceneHooks::Store() {
    if (!_saveId.empty())
        _restoreService->Store(_saveId);
}

Task<> SaveSceneHooks::OnRepairComplete(std::string, CancellationToken) {
    Store();
    return {};
}

Task<> SaveSceneHooks::OnBlockStarted(std::string, CancellationToken token) {
    co_await NextFrame(token);
    Store();
}

Task<> SaveSceneHooks::OnBlockComplete(std::string, CancellationToken) {
    Store();
    return {};
}

Task<> SaveSceneHooks::OnQuestStarted(std::string, CancellationToken) {
    Store();
    return {};
}

Task<> SaveSceneHooks::OnQuestComplete(std::string, CancellationToken) {
    Store();
    return {};
}

void SaveSceneHooks::OnRepairUnlocked(const std::string&) {
    Store();
}

Task<> NotificationHook::OnRepairComplete(std::string, CancellationToken) {
    // The suggestion is an optional dependency; without it a completed repair passes through here
    // with no effect.
    if (_suggestion && _suggestion->CanShowNotificationSuggestion())
        co_await _suggestion->TryShowNotificationPopup();
}

// Until Build has stored a listener, each call returns a new one that no controller feeds. The
// result is therefore never null, but whoever asked early has to ask again once a controller
// exists, which is what JoinRewardServices brings about.
Ref<StoryRoadmapHooksController> StoryQuestControllerProvider::GetStoryRoadmapHooksController() const {
    return _listener ? _listener : New<StoryRoadmapHooksController>();
}

// Null is ignored, so the current controller can be replaced through here but not cleared.
void StoryQuestControllerProvider::SetInstance(Ref<IQuestController> controller) {
    if (controller)
        _instance = std::move(controller);
}

// An existing controller wins over `focus`, even if it was made for another stage. Null means that
// there is no stage, or that no controller could be made yet, for example because the stage's
// scene is still loading; callers have to expect it.
Ref<IQuestController> StoryQuestControllerProvider::GetInstance(Ref<Core::Data::Stage> focus) {
    if (_instance)
        return _instance;
    const Ref<Core::Data::Stage> stage = focus ? focus : _roadmapProgress->GetActiveStage();
    if (!stage)
        return nullptr;
    InitializeQuestComponent(stage);
    // For the active scene InitializeQuestComponent only records the component, so the controller
    // is made here. After a scene load it makes the controller itself, and the check of _instance
    // keeps a second one from being built. CreateFrom's result can be dropped because Build stores
    // it through SetInstance.
    if (_questComponent && !_instance)
        CreateFrom(*_questComponent, *stage);
    return _instance;
}

Task<> StoryQuestControllerProvider::InitializeQuestComponent(Ref<Core::Data::Stage> stage) {
    if (Scenes::ActiveName() == stage->SceneName) {
        _questComponent = FindQuestComponent(*stage, true);
        co_return;
    }
    // The scene is loaded with this provider's container, and its components can be searched for
    // only after the load has completed.
    co_await Scenes::LoadAsync(stage->SceneName, _container.Get())->Completion();
    const Handle<QuestComponent> component = FindQuestComponent(*stage, false);
    if (!component) {
        Log::Story::Error("The scene \"{0}\" has no quest for the stage \"{1}\"", stage->SceneName, stage->Id);
        co_return;
    }
    _questComponent = component;
    CreateFrom(*component, *stage);
}

// Matches by the quest id that the mapper gives for a component's GUID. If A and then B both match
// the stage, `last` returns B, and without it the search stops at A. No mapper or no match gives
// null.
Handle<QuestComponent> StoryQuestControllerProvider::FindQuestComponent(const Core::Data::Stage& stage,
                                                                        bool last) const {
    const Ref<Core::Data::MapperAsset> mapper = _storyProvider->MapperAsset(_roadmapProgress->StoryType());
    if (!mapper)
        return nullptr;
    Handle<QuestComponent> found;
    for (const Handle<QuestComponent>& component : Scenes::FindAll<QuestComponent>(Search::All)) {
        if (mapper->GetQuestIdByGuid(component->Guid()) != stage.Id)
            continue;
        found = component;
        if (!last)
            break;
    }
    return found;
}

Ref<IQuestController> StoryQuestControllerProvider::CreateFrom(const QuestComponent& component,
                                                               const Core::Data::Stage& stage) {
    return Create(
        {.Guid = component.Guid(), .Reactions = component.Reactions(), .Animators = component.ReactionAnimators()},
        stage, _analyticsHooksProvider->GetAnalyticHooks());
}

// Used for a quest that has a component in a scene: the data is found by the component's GUID, in
// the mapper of the story type now in progress. A missing mapper and an unknown GUID end in the
// same exception, before any state of the provider changes.
Ref<IQuestController> StoryQuestControllerProvider::Create(QuestSceneParts scene, const Core::Data::Stage& stage,
                                                           Ref<ProxyQuestHooks> analytics) {
    const Core::Data::StoryType storyType = _roadmapProgress->StoryType();
    const Ref<Core::Data::MapperAsset> mapper = _storyProvider->MapperAsset(storyType);
    const Ref<Core::Data::QuestData> data = mapper ? mapper->GetQuestDataFieldByGuid(scene.Guid) : nullptr;
    if (!data)
        throw std::runtime_error("The story has no quest for the GUID \"" + scene.Guid + "\" of the stage \"" +
                                 stage.Id + "\"");
    // A purse bound in the container takes precedence. Otherwise the default story pays with
    // energy and any other type with tickets.
    Ref<IPurse> purse = _purse.Get();
    if (!purse) {
        purse = storyType == Core::Data::StoryType::Default ? Ref<IPurse>(New<StoryEnergyPurse>())
                                                            : Ref<IPurse>(New<StoryTicketsPurse>());
    }
    std::vector<Ref<IQuestHooks>> sceneHooks{New<ReactionsHooks>(std::move(scene.Reactions), scene.Animators)};
    return Build(*data, stage, std::move(sceneHooks), std::move(purse), std::move(analytics));
}

// Looks the quest up by the stage's id in the given story type, so it needs no scene component.
// The caller supplies the purse, and the null analytics make Build create a private proxy instead
// of using the shared one.
Ref<IQuestController> StoryQuestControllerProvider::Create(const Core::Data::Stage& stage,
                                                           Core::Data::StoryType storyType,
                                                           std::vector<Ref<IQuestHooks>> sceneHooks,
                                                           Ref<IPurse> purse) {
    const Ref<Core::Data::MapperData> mapper = _storyProvider->MapperData(storyType);
    const Ref<Core::Data::QuestData> data = mapper ? mapper->GetQuestDataByID(stage.Id) : nullptr;
    if (!data)
        throw std::runtime_error("The story has no quest for the stage \"" + stage.Id + "\"");
    return Build(*data, stage, std::move(sceneHooks), std::move(purse), nullptr);
}

Ref<IQuestController> StoryQuestControllerProvider::Build(const Core::Data::QuestData& data,
                                                          const Core::Data::Stage& stage,
                                                          std::vector<Ref<IQuestHooks>> sceneHooks, Ref<IPurse> purse,
                                                          Ref<ProxyQuestHooks> analytics) {
    // The proxies stand in the chain before their targets exist. The analytics hooks need the
    // controller, and the controller needs the finished chain, so the proxies are filled in only
    // after the controller has been made.
    const auto roadmapProxy = New<ProxyQuestHooks>();
    if (!analytics)
        analytics = New<ProxyQuestHooks>();

    // The order of the list is the order in which the hooks are handed to CompositeHooks: the
    // scene's own hooks, saving, roadmap, notifications, energy offer, analytics. Keep the scene
    // hooks ahead of SaveSceneHooks, which stores the scene that they change.
    std::vector<Ref<IQuestHooks>> hooks = std::move(sceneHooks);
    if (_restoreService)
        hooks.push_back(New<SaveSceneHooks>(_restoreService.Get(), stage.SceneName));
    hooks.push_back(roadmapProxy);
    hooks.push_back(New<NotificationHook>(_notificationSuggestion.Get()));
    hooks.push_back(New<EnergyOffers::EnergyOfferHook>(data));
    hooks.push_back(analytics);

    const auto controller =
        New<QuestController>(QuestController::Dependencies{_questProgressProvider.Get(), std::move(purse)}, data,
                             New<CompositeHooks>(std::move(hooks)), _persistenceService.Get());
    SetInstance(controller);

    // A new listener for each controller, so events of this quest do not reach those who joined
    // the previous one. It has to be stored before JoinRewardServices, because the reward services
    // fetch it from this provider.
    _listener = New<StoryRoadmapHooksController>();
    roadmapProxy->Implementation = _listener;
    if (_journeyAnalyticService)
        analytics->Implementation = New<Services::JourneyAnalyticHooks>(Handle<IQuestController>(controller));
    JoinRewardServices();
    return controller;
}

// The returned flags are dropped on purpose; only the side effect of reading them counts, so these
// calls must not be removed as unused.
void StoryQuestControllerProvider::JoinRewardServices() {
    // Reading the flags makes the services listen to the current listener.
    _defaultRoadmap->IsRewardScheduled();
    _specialRoadmap->IsRewardScheduled();
    _defaultChapter->IsRewardScheduled();
    _specialChapter->IsRewardScheduled();
}

}
