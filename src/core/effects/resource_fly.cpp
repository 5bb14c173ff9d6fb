/*
 * Sends collected resources flying across the screen as pooled icons. ResourceFlyService picks the
 * settings: the entry for the resource, then one of its flights according to the game's current
 * state. ResourceFlyController rents an icon from the UI or the world pool, hands it those
 * settings and starts it. Its Initialize must come before the first Fly, as it fetches the pools
 * and creates the canvas that carries most kinds of flight.
 */
#include "core/effects/resource_fly.h"

#include "core/effects/resource_fly_item.h"
#include "core/extensions/container_extensions.h"
#include "core/fsm/states.h"
#include "core/pools/pool_behavior.h"
#include "core/services/camera_service.h"
#include "engine/render/camera.h"
#include "runtime/random.h"

namespace Pelagrin::Core::Effects {

REGISTER_TYPE(ResourceFlyConfig);
REGISTER_TYPE(ResourceFlyVisualConfig);

namespace {

constexpr const char* POOL_UI_ID = "coin_collect_item";
constexpr const char* POOL_WORLD_ID = "coin_collect_item_world";

}

float MinMaxValue::Draw() const {
    // Each call draws anew, so a caller that needs the same value twice has to keep it.
    return Random::Shared().Range(MinValue, MaxValue);
}

ResourceFlyBaseConfig ResourceFlyService::GetResourceConfig(ResourceVisualType resourceType) const {
    const std::vector<ResourceFlyBaseConfig>& all = _resourceFlyConfig->CollectableConfigs;
    const auto found = std::ranges::find(all, resourceType, &ResourceFlyBaseConfig::ResourceType);
    // A resource without an entry gets default settings rather than an error; of two entries for
    // one resource the first counts.
    return found == all.end() ? ResourceFlyBaseConfig() : *found;
}

Ref<ResourceFlyVisualConfig> ResourceFlyService::GetVisualConfig(const ResourceFlyBaseConfig& resource,
                                                                 ResourceVisualType resourceType) const {
    const std::vector<Ref<ResourceFlyVisualConfig>>& flights = resource.CollectableVisualConfig;
    if (flights.empty())
        return Make<ResourceFlyVisualConfig>();
    // The second flight is used only if there is one. With two flights, Energy takes index 1 in
    // the story and index 0 elsewhere; with a single flight it takes index 0 everywhere.
    return flights[flights.size() > 1 && FliesTheOtherWay(resourceType) ? 1 : 0];
}

bool ResourceFlyService::FliesTheOtherWay(ResourceVisualType resourceType) const {
    switch (resourceType) {
    case ResourceVisualType::Bombs:
    case ResourceVisualType::Boomerangs:
    case ResourceVisualType::Gloves:
    case ResourceVisualType::Shuffle:
        // These four turn the other way outside the mahjong state, while energy and bought tickets
        // below do so inside the story state.
        return !_stateMachine->CurrentState().As<FSM::IMahjongState>();
    case ResourceVisualType::Energy:
    case ResourceVisualType::BoughtTickets:
        return static_cast<bool>(_stateMachine->CurrentState().As<FSM::IStoryState>());
    default:
        return false;
    }
}

void ResourceFlyController::Initialize() {
    _uiPool = _poolSystem->GetPool<ResourceFlyItem>(POOL_UI_ID);
    _worldPool = _poolSystem->GetPool<ResourceFlyItem>(POOL_WORLD_ID);
    _rootCanvas = _canvasTemplate.Instantiate();
    // The canvas is created once, so it has to outlive the scene it was made in.
    _rootCanvas->SurviveSceneLoads();
}

void ResourceFlyController::Dispose() {
    if (!_rootCanvas)
        return;
    // Icons still in flight belong to the pools; they are handed back first, or they would be
    // destroyed along with the canvas.
    for (const Handle<ResourceFlyItem>& icon : _rootCanvas->GetComponentsInChildren<ResourceFlyItem>())
        PoolSystem::TryReturn(icon->GetNode());
    _rootCanvas->Destroy();
}

void ResourceFlyController::Fly(ResourceVisualType resourceType, Vec3 from, Vec3 to, Callback<> onAnimProgress,
                                CancellationToken token) {
    const ResourceFlyBaseConfig resource = _resourceFlyService->GetResourceConfig(resourceType);
    const Handle<Node> camera = _cameraService ? NodeOf(_cameraService->ProjectCamera()) : nullptr;
    // Only UiToUi uses the UI pool. The parent is chosen separately: WorldToWorld hangs under the
    // camera, and the others, though some come from the world pool, under the canvas.
    const auto& pool = resource.Type == ResourceFlyType::UiToUi ? _uiPool : _worldPool;
    const Handle<ResourceFlyItem> icon =
        pool->Rent({.Parent = resource.Type == ResourceFlyType::WorldToWorld ? camera : _rootCanvas});
    // The icon must have its settings and end points before it is told to fly.
    icon->SetInfo(resource, _resourceFlyService->GetVisualConfig(resource, resourceType), from, to, camera);
    icon->Fly(std::move(onAnimProgress), std::move(token));
}

Ref<ResourceFlyVisualConfig> ResourceFlyController::GetConfig(ResourceVisualType resourceType) {
    // The answer depends on the state at the time of the call, so don't keep it across a state
    // change.
    return _resourceFlyService->GetVisualConfig(_resourceFlyService->GetResourceConfig(resourceType), resourceType);
}

void ResourceFlyInstaller::Install(Container& container) {
    // The fly settings and the canvas template are loaded at installation, by these asset paths.
    InstallService<ResourceFlyService>(container, Assets::Load<ResourceFlyConfig>("effects/resource_fly"));
    InstallService<ResourceFlyController>(container, Template::Load("effects/fly_canvas"));
}

}
