/*
 * Saves a scene's state as one map of keyed records and puts it back on a later visit. Components
 * enter a shared registry when constructed; a store sorts the live ones by hierarchy, lets each
 * write a record through its slices, adds the shared payload and hands the map to the progress
 * provider. Restoring loads that map and gives each record to the component with the same key,
 * then raises the shared payload. A component also restores itself when it starts, through its own
 * service or else the locator's. Keys therefore have to stay the same between visits.
 */
#include "kits/tell_again/restore_service.h"

#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scenes.h"
#include "runtime/container.h"
#include "runtime/diagnostics.h"

#include <unordered_map>

namespace Vantrel::TellAgain {

using namespace Pelagrin;

REGISTER_TYPE(TellAgainLocatorComponent);
REGISTER_TYPE(RestorableComponent);
REGISTER_TYPE(RestoreActivationState);
REGISTER_TYPE(RestoreCamera);
REGISTER_TYPE(RestoreSpriteColor);
REGISTER_TYPE(RestoreTransform);

namespace {

Handle<TellAgainLocatorComponent>& Locator() {
    static Handle<TellAgainLocatorComponent> locator;
    return locator;
}

SaveData& SharedRecord(SceneSaveData& map) {
    const std::string key(IRestoreService::SHARED_PAYLOAD_KEY);
    if (SaveData* shared = map.Find(key)) {
        return *shared;
    }
    return map.Set(key, SaveData{key});
}

Vec4 Padded(Vec3 value) {
    return {value, 0};
}

/// Every restorable component made and not yet destroyed, in the order they were made: a store asks these rather than
/// walking the whole scene.
std::vector<Handle<RestorableComponent>>& Registered() {
    static std::vector<Handle<RestorableComponent>> registered;
    return registered;
}

/// Where a node stands in the hierarchy: its root's place among the roots, then its place among its siblings at each
/// level down. Empty for a node outside every root.
std::vector<int> HierarchyPlace(const Node& node, const std::unordered_map<const Node*, int>& roots) {
    std::vector<int> place;
    const Node* top = &node;
    // Collected from the node upwards, then reversed, so places compare root first: sibling
    // indexes 2 and 0 under root 1 give {1, 0, 2}, which sorts after its parent's {1, 0} and
    // before {1, 1}.
    for (; top->Parent(); top = top->Parent())
        place.push_back(top->SiblingIndex());
    const auto root = roots.find(top);
    if (root == roots.end())
        return {};
    place.push_back(root->second);
    std::ranges::reverse(place);
    return place;
}

}

void TellAgainInstaller::Install(Container& container) {
    container.Bind<RestoreService>();
}

/// The active objects, and those that are hidden by their own switch alone: a hidden object must stay hidden
/// on the next visit. What lies under an inactive parent is left as it was. In the order of the hierarchy.
std::vector<Handle<IRestorable>> RestoreService::Targets() {
    // Handles whose component is gone must leave first, since the loop below dereferences each
    // one.
    std::erase_if(Registered(), [](const Handle<RestorableComponent>& target) { return !target; });
    std::unordered_map<const Node*, int> roots;
    for (const Ref<Node>& root : Scenes::Roots())
        roots.emplace(root.Get(), Count(roots));
    std::vector<std::pair<std::vector<int>, Handle<IRestorable>>> placed;
    for (const Handle<RestorableComponent>& target : Registered()) {
        if (!target->IsAttached())
            continue;
        const Node& node = target->GetNode();
        if (!node.IsActive() && node.Parent() && !node.Parent()->IsActive())
            continue;
        // A node outside every root has no place to sort by and is left out.
        if (std::vector<int> place = HierarchyPlace(node, roots); !place.empty())
            placed.emplace_back(std::move(place), Handle<IRestorable>(target.Get()));
    }
    // Stable, so that the restorables of one node keep the order in which they were made.
    std::ranges::stable_sort(placed, {}, &std::pair<std::vector<int>, Handle<IRestorable>>::first);
    std::vector<Handle<IRestorable>> targets;
    for (auto& [place, target] : placed)
        targets.push_back(std::move(target));
    return targets;
}

bool RestoreService::MayStore(const std::string& saveId) const {
    const auto found = InitializedScenes.find(saveId);
    // A scene not listed may be stored; a listed one only when its flag is true.
    return found == InitializedScenes.end() || found->second;
}

/// A scene's first save also keeps a record under the scene's own name.
SceneSaveData RestoreService::LoadOrStart(const std::string& saveId) const {
    SceneSaveData map = _progressProvider->Load(saveId).value_or(SceneSaveData());
    if (!_progressProvider->HasData(saveId)) {
        map.Set(saveId, SaveData{});
    }
    return map;
}

void RestoreService::Store(const std::string& saveId, SharedPayloadDelegate sharedPayload, CancellationToken token) {
    if (!MayStore(saveId)) {
        return;
    }
    // Starts from what was saved before, so records of objects not among the targets survive.
    SceneSaveData map = LoadOrStart(saveId);
    for (const Handle<IRestorable>& target : Targets()) {
        SaveData record{target->TargetKey()};
        target->Store(record, token);
        const bool storedNothing = record == SaveData{target->TargetKey()};
        // A cancelled store leaves a blank record, which would wipe what an earlier visit saved;
        // the old record is kept instead. A blank one from a store that ran to its end does
        // replace it.
        if (storedNothing && (token.IsCancelled() || !target)) {
            continue;
        }
        map.Set(target->TargetKey(), std::move(record));
    }
    const std::string key(SHARED_PAYLOAD_KEY);
    // Started anew, unlike the object records: whatever is not written this time is lost.
    SaveData& shared = map.Set(key, SaveData{key});
    SetSharedPayload.Invoke(shared);
    if (sharedPayload) {
        sharedPayload(shared);
    }
    // Reached after cancellation too, so the records gathered until then are saved.
    _progressProvider->Save(saveId, std::move(map));
}

void RestoreService::Restore(const std::string& saveId, SharedPayloadDelegate sharedPayload) {
    std::optional<SceneSaveData> map = _progressProvider->Load(saveId);
    if (!map) {
        return;
    }
    // The list is complete before the first record is applied, so an object that a record shows or
    // hides doesn't change who is restored.
    for (const Handle<IRestorable>& target : Targets()) {
        if (const SaveData* record = map->Find(target->TargetKey())) {
            target->Restore(*record);
        }
    }
    RaiseGetSharedPayload(*map, sharedPayload);
}

void RestoreService::Restore(const std::string& saveId, IRestorable& restorable) {
    std::optional<SceneSaveData> map = _progressProvider->Load(saveId);
    // Without a map or a record nothing is restored and the shared payload isn't raised. With one
    // it is raised for this component alone, so listeners hear it again for each component that
    // starts with a record.
    const SaveData* record = map ? map->Find(restorable.TargetKey()) : nullptr;
    if (!record) {
        return;
    }
    restorable.Restore(*record);
    RaiseGetSharedPayload(*map, {});
}

std::vector<Handle<IRestorable>> RestoreService::GetAllRestorableTargets(const Node& target) {
    return target.GetComponentsInChildren<IRestorable>(Search::All);
}

void RestoreService::StoreObject(Node& target) {
    const std::string saveId = Scenes::ActiveName();
    const std::vector<Handle<IRestorable>> targets = GetAllRestorableTargets(target);
    // Checked before loading, so a node without restorables never starts a scene's save.
    if (targets.empty() || !MayStore(saveId)) {
        return;
    }
    SceneSaveData map = LoadOrStart(saveId);
    for (const Handle<IRestorable>& restorable : targets) {
        SaveData record{restorable->TargetKey()};
        // No caller's token reaches this store, and no shared event is raised, so the shared
        // record stays as it was loaded.
        restorable->Store(record, {});
        map.Set(restorable->TargetKey(), std::move(record));
    }
    _progressProvider->Save(saveId, std::move(map));
}

/// The scene-wide data is read again once, as when a restorable with a record comes to life.
void RestoreService::RestoreObject(Node& target) {
    std::optional<SceneSaveData> map = _progressProvider->Load(Scenes::ActiveName());
    if (!map) {
        return;
    }
    bool restored = false;
    for (const Handle<IRestorable>& restorable : GetAllRestorableTargets(target)) {
        if (const SaveData* record = map->Find(restorable->TargetKey())) {
            restorable->Restore(*record);
            restored = true;
        }
    }
    if (restored) {
        RaiseGetSharedPayload(*map, {});
    }
}

void RestoreService::RaiseGetSharedPayload(SceneSaveData& map, const SharedPayloadDelegate& sharedPayload) {
    // May add an empty record to the map, hence the non-const reference; the callers here only
    // restore and don't save it.
    SaveData& shared = SharedRecord(map);
    GetSharedPayload.Invoke(shared);
    if (sharedPayload) {
        sharedPayload(shared);
    }
}

Handle<TellAgainLocatorComponent> TellAgainLocatorComponent::Instance() {
    return Locator();
}

void TellAgainLocatorComponent::WhenCreated() {
    // The first one made is used for as long as its handle holds; after that the next one created
    // takes over.
    if (!Locator()) {
        Locator() = Handle<TellAgainLocatorComponent>(this);
    }
}

IRestoreService* RestorableComponent::Service() const {
    // The component's own service comes first; with neither, the result is null and `WhenStarted`
    // skips restoring.
    if (_restoreService) {
        return _restoreService.Get();
    }
    const Handle<TellAgainLocatorComponent> locator = TellAgainLocatorComponent::Instance();
    return locator ? locator->RestoreService() : nullptr;
}

// Made known at once, before its object is first active: one that is hidden must be stored hidden.
RestorableComponent::RestorableComponent() {
    // Lasting, so that one parked in a pool is still found, as a walk over the scene would find it.
    Registered().push_back(Handle<RestorableComponent>::Lasting(this));
}

void RestorableComponent::WhenDestroyed() {
    std::erase(Registered(), Handle<RestorableComponent>(this));
}

void RestorableComponent::WhenStarted() {
    _saveID = Scenes::ActiveName();
    if (IRestoreService* service = Service()) {
        service->Restore(_saveID, *this);
    }
}

void RestorableComponent::Store(SaveData& data, CancellationToken token) {
    // Leaves the record blank, which `RestoreService::Store` takes as a sign to keep the older
    // one.
    if (token.IsCancelled()) {
        return;
    }
    for (const Ref<IRestorableSlice>& slice : m_slices) {
        // Caught per slice, so one that throws costs only its own part; what it wrote before
        // throwing stays in the record.
        try {
            slice->Store(data, GetNode());
        } catch (const std::exception&) {
            Diagnostics::Error("Restorable slice was missed: " + GetNode().Name());
        }
    }
}

void RestorableComponent::Restore(const SaveData& data) {
    for (const Ref<IRestorableSlice>& slice : m_slices) {
        try {
            slice->Restore(data, GetNode());
        } catch (const std::exception&) {
            Diagnostics::Error("Restorable slice was missed: " + GetNode().Name());
        }
    }
}

void RestoreActivationState::Store(SaveData& data, Node& target) {
    // The object's own switch, since that is what is set again on restoring: one that is switched
    // on under a hidden parent is stored as active.
    data.Set(std::string(Key), target.IsActiveSelf());
}

void RestoreActivationState::Restore(const SaveData& data, Node& target) {
    bool active = target.IsActiveSelf();
    // The present state is the fallback, so a record without this key changes nothing.
    data.Get(Key, active, active);
    target.SetActive(active);
}

void RestoreCamera::Store(SaveData& data, Node& target) {
    if (const Handle<Camera> camera = target.GetComponent<Camera>()) {
        data.Set(std::string(Key), camera->OrthographicSize);
    }
}

void RestoreCamera::Restore(const SaveData& data, Node& target) {
    if (const Handle<Camera> camera = target.GetComponent<Camera>()) {
        data.Get(Key, camera->OrthographicSize, camera->OrthographicSize);
    }
}

void RestoreSpriteColor::Store(SaveData& data, Node& target) {
    if (const Handle<SpriteRenderer> sprite = target.GetComponent<SpriteRenderer>()) {
        const Color& color = sprite->Color;
        data.Set(std::string(Key), Vec4(color.R, color.G, color.B, color.A));
    }
}

void RestoreSpriteColor::Restore(const SaveData& data, Node& target) {
    if (const Handle<SpriteRenderer> sprite = target.GetComponent<SpriteRenderer>()) {
        Color& color = sprite->Color;
        Vec4 value(color.R, color.G, color.B, color.A);
        data.Get(Key, value, value);
        color = {value.x, value.y, value.z, value.w};
    }
}

void RestoreTransform::Store(SaveData& data, Node& target) {
    // Position goes through `Position` and `SetPosition`, the other two through the local
    // accessors; storing and restoring must keep to the same pairs.
    data.Set(std::string(PositionKey), Padded(target.Position()));
    data.Set(std::string(RotationKey), Padded(target.LocalRotation()));
    data.Set(std::string(ScaleKey), Padded(target.LocalScale()));
}

void RestoreTransform::Restore(const SaveData& data, Node& target) {
    Vec4 value = Padded(target.Position());
    data.Get(PositionKey, value, value);
    target.SetPosition(Vec3(value));
    // Refilled before each read: otherwise a record without a rotation would turn the node by its
    // position.
    value = Padded(target.LocalRotation());
    data.Get(RotationKey, value, value);
    target.SetLocalRotation(Vec3(value));
    value = Padded(target.LocalScale());
    data.Get(ScaleKey, value, value);
    target.SetLocalScale(Vec3(value));
}

}
