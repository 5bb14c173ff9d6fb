#include "core/pools/pool_registry.h"

#include "core/logging/log.h"
#include "runtime/loop.h"

namespace Pelagrin::Core::PoolSystem {

namespace {

/// Of each frame while the pools are filled.
constexpr std::chrono::microseconds FillingPerFrame{1500};
/// Where the share is counted: about what the window makes in a frame.
constexpr int InstancesPerFrame = 16;

}

REGISTER_TYPE(PoolSystemConfig);

PoolSystem::PoolSystem(const std::vector<Ref<PoolSystemConfig>>& configs) : _root(Node::Create("Pools")) {
    _root->SurviveSceneLoads();
    for (const Ref<PoolSystemConfig>& config : configs) {
        for (const PoolObjectData& data : config->ObjectConfigs) {
            const auto isSame = [&](const Entry& entry) {
                return entry.Data.Type == data.Type && entry.Data.Id == data.Id;
            };
            if (std::ranges::any_of(_entries, isSame))
                Log::PoolSystem::Error("Handler with key: {0}{1} already exists!", data.Type, data.Id);
            else
                _entries.push_back({data});
        }
    }
}

// The loader shows meanwhile: making every instance in one frame made the longest frame of the launch.
Task<> PoolSystem::InitializePoolSystem() {
    ClearPools();
    FrameShare share(FillingPerFrame, InstancesPerFrame);
    for (Entry& entry : _entries) {
        if (entry.Source)
            continue;
        const Ref<PoolSource> source = entry.Source =
            New<PoolSource>(entry.Data, _root, ContainerFor(entry.Data.FactoryTypes));
        while (!Fill(*source, &share)) {
            co_await NextFrame();
            share.Renew();
            // The pools were remade or disposed meanwhile.
            if (IsDestroyed() || entry.Source != source)
                co_return;
        }
    }
    Log::PoolSystem::Verbose("Initialize done");
}

Handle<IPoolSourceBase> PoolSystem::FindPool(TypeId type, const std::string& id) {
    if (IsDestroyed())
        return nullptr;
    for (Entry& entry : _entries) {
        if (entry.Data.Id == id && type.IsNamed(entry.Data.Type)) {
            CreatePool(entry);
            return entry.Source;
        }
    }
    Log::PoolSystem::Error("Can't find prefab of type: {0} with id: {1}", type, id);
    return nullptr;
}

Handle<IPoolSourceBase> PoolSystem::FindMadePool(TypeId type, const std::string& id) {
    if (!IsDestroyed())
        for (const Entry& entry : _entries)
            if (entry.Source && entry.Data.Id == id && type.IsNamed(entry.Data.Type))
                return entry.Source;
    Log::PoolSystem::Error("Can't find pool of type: {0} with id: {1}", type, id);
    return nullptr;
}

void PoolSystem::Dispose() {
    MarkDestroyed();
    ClearPools();
    if (_root)
        _root->DestroyNow();
}

void PoolSystem::Report() const {
    for (const Entry& entry : _entries) {
        if (entry.Source)
            entry.Source->Report();
    }
}

// An instance may use another pool while it is made, so the pool can exist before its turn. A faulty entry is logged
// and costs only its own pool.
void PoolSystem::CreatePool(Entry& entry) {
    if (entry.Source)
        return;
    entry.Source = New<PoolSource>(entry.Data, _root, ContainerFor(entry.Data.FactoryTypes));
    Fill(*entry.Source, nullptr);
}

bool PoolSystem::Fill(PoolSource& source, FrameShare* share) {
    try {
        if (!share) {
            source.Fill();
            return true;
        }
        return source.Fill(*share);
    } catch (const std::exception& error) {
        Log::PoolSystem::Error(error.what());
        return true;
    }
}

void PoolSystem::ClearPools() {
    for (Entry& entry : _entries) {
        if (const Ref<PoolSource> source = std::exchange(entry.Source, nullptr))
            source->Dispose();
    }
}

Ref<Container> PoolSystem::ContainerFor(FactoryTypes factory) const {
    if (factory == FactoryTypes::Plain)
        return nullptr;
    return _localContainer && !_localContainer->IsDisposed() ? _localContainer.Get() : _container.Get();
}

}
