#pragma once

#include "core/effects/resource_fly_config.h"
#include "core/pools/pool_system.h"
#include "engine/scene/template.h"
#include "runtime/container.h"

namespace Pelagrin::Core::FSM {
class IStateMachine;
}
namespace Pelagrin::Core::Services {
class ICameraService;
}

namespace Pelagrin::Core::Effects {

class ResourceFlyItem;

class IResourceFlyController : public virtual Object {
public:
    /// Starts one icon. The shipped flights are all in the interface, so both points are screen points: the position
    /// of a node in an overlay canvas, or `ScreenPointOf` any node. A cancelled flight arrives at once.
    virtual void Fly(ResourceVisualType resourceType, Vec3 from, Vec3 to, Callback<> onAnimProgress = {},
                     CancellationToken token = {}) = 0;
    /// What a flight of the resource would use now.
    virtual Ref<ResourceFlyVisualConfig> GetConfig(ResourceVisualType resourceType) = 0;
};

class IResourceFlyService : public virtual Object {
public:
    /// An empty one for a resource that has none.
    virtual ResourceFlyBaseConfig GetResourceConfig(ResourceVisualType resourceType) const = 0;
    virtual Ref<ResourceFlyVisualConfig> GetVisualConfig(const ResourceFlyBaseConfig& resource,
                                                         ResourceVisualType resourceType) const = 0;
};

class ResourceFlyService final : public IResourceFlyService {
public:
    explicit ResourceFlyService(Ref<ResourceFlyConfig> config) : _resourceFlyConfig(std::move(config)) {}

    ResourceFlyBaseConfig GetResourceConfig(ResourceVisualType resourceType) const override;
    Ref<ResourceFlyVisualConfig> GetVisualConfig(const ResourceFlyBaseConfig& resource,
                                                 ResourceVisualType resourceType) const override;

private:
    bool FliesTheOtherWay(ResourceVisualType resourceType) const;

    InjectLazy<FSM::IStateMachine> _stateMachine;
    Ref<ResourceFlyConfig> _resourceFlyConfig;
};

class ResourceFlyController final : public IResourceFlyController, public IInitializable, public IDisposable {
public:
    explicit ResourceFlyController(Template canvas) : _canvasTemplate(std::move(canvas)) {}

    void Initialize() override;
    void Dispose() override;
    void Fly(ResourceVisualType resourceType, Vec3 from, Vec3 to, Callback<> onAnimProgress = {},
             CancellationToken token = {}) override;
    Ref<ResourceFlyVisualConfig> GetConfig(ResourceVisualType resourceType) override;

private:
    Inject<PoolSystem::IPoolSystem> _poolSystem;
    Inject<IResourceFlyService> _resourceFlyService;
    InjectOptional<Services::ICameraService> _cameraService;
    Template _canvasTemplate;
    Handle<Node> _rootCanvas;
    Ref<PoolSystem::IPoolSource<ResourceFlyItem>> _uiPool;
    Ref<PoolSystem::IPoolSource<ResourceFlyItem>> _worldPool;
};

struct ResourceFlyInstaller {
    static void Install(Container& container);
};

}
