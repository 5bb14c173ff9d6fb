/*
 * Finds nodes by reference id and binds them to timeline tracks, loading the content that holds
 * them when needed. Nodes enter one registry under their ids as they are created, and reference
 * wrappers enter a second that tells which asset wrapper holds which ids. A manager's preload
 * loads its timeline, asks the second registry for the content of each binding, collects the ids
 * found there in its own map, then binds each track to the node found in that map or in the first
 * registry. Unloading clears the bindings and releases the timeline's lease.
 */
#include "engine/assets/timeline_references.h"

#include "engine/scene/scenes.h"
#include "engine/timeline/control_track.h"
#include "runtime/diagnostics.h"
#include "runtime/loop.h"
#include "runtime/random.h"

#include <fmt/format.h>

namespace Pelagrin {

REGISTER_TYPE(TimelineReference);
REGISTER_TYPE(TimelineReferenceStorage);
REGISTER_TYPE(TimelineReferenceWrapper);
REGISTER_TYPE(TimelineReferencesStorage);
REGISTER_TYPE(TimelineReferenceManager);

namespace {

// The storage created last, or null before there is one, so callers test it at each use.
Handle<TimelineReferenceStorage>& Registry() {
    static Handle<TimelineReferenceStorage> registry;
    return registry;
}

Handle<TimelineReferencesStorage>& WrapperMap() {
    static Handle<TimelineReferencesStorage> map;
    return map;
}

/// 32 lower-case hex digits in groups of 8-4-4-4-12. Its own generator, so that the game's chance is not touched.
std::string NewReferenceId() {
    static Random generator(0x5eed'1d5ULL);
    std::string digits;
    // Two draws of 64 bits give 16 digits each, padded with zeros, so the cuts at 8, 12, 16 and 20
    // find all 32.
    for (int part = 0; part < 2; ++part) {
        digits += fmt::format("{:016x}", generator.NextBits());
    }
    return fmt::format("{}-{}-{}-{}-{}", digits.substr(0, 8), digits.substr(8, 4), digits.substr(12, 4),
                       digits.substr(16, 4), digits.substr(20, 12));
}

}

void TimelineReference::WhenCreated() {
    if (m_id.empty()) {
        m_id = NewReferenceId();
    }
    // As soon as it exists, not at its first frame: a timeline may be bound in the frame its scene is made.
    Register();
}

void TimelineReference::Register() {
    if (m_proxyId.empty()) {
        m_proxyId = m_id;
    }
    if (const Handle<TimelineReferenceStorage> registry = Registry()) {
        registry->Register(ID(), Handle<Node>(&GetNode()));
    }
}

void TimelineReference::WhenDestroyed() {
    if (const Handle<TimelineReferenceStorage> registry = Registry()) {
        registry->Unregister(ID(), GetNode());
    }
}

Handle<TimelineReferenceStorage> TimelineReferenceStorage::Instance() {
    return Registry();
}

void TimelineReferenceStorage::WhenCreated() {
    Registry() = Handle<TimelineReferenceStorage>(this);
}

void TimelineReferenceStorage::Register(const std::string& id, Handle<Node> node) {
    // An assignment, not an append: when A and then B register under one id, the list holds B
    // alone.
    _idMap[id] = {std::move(node)};
}

// Matches the node as well as the id: when A is destroyed after B has taken its id, nothing is
// erased and B stays findable.
void TimelineReferenceStorage::Unregister(const std::string& id, const Node& node) {
    const auto found = _idMap.find(id);
    if (found == _idMap.end()) {
        return;
    }
    std::erase_if(found->second, [&](const Handle<Node>& listed) { return listed.Get() == &node; });
    if (found->second.empty()) {
        _idMap.erase(found);
    }
}

Handle<Node> TimelineReferenceStorage::Find(std::string_view id) const {
    if (const auto found = _idMap.find(id); found != _idMap.end()) {
        for (const Handle<Node>& node : found->second) {
            if (node) {
                return node;
            }
        }
    }
    return nullptr;
}

void TimelineReferenceWrapper::WhenCreated() {
    _assetWrapper = GetComponent<AssetWrapper>();
    // Both the storage and an asset wrapper on the same node must exist by now; this component
    // does not try again later.
    if (const Handle<TimelineReferencesStorage> map = WrapperMap(); map && _assetWrapper) {
        map->Add(Handle<TimelineReferenceWrapper>(this));
    }
}

void TimelineReferenceWrapper::WhenDestroyed() {
    if (const Handle<TimelineReferencesStorage> map = WrapperMap(); map && _assetWrapper) {
        map->RemoveByKey(*_assetWrapper);
    }
}

Handle<TimelineReferencesStorage> TimelineReferencesStorage::Instance() {
    return WrapperMap();
}

void TimelineReferencesStorage::WhenCreated() {
    WrapperMap() = Handle<TimelineReferencesStorage>(this);
}

void TimelineReferencesStorage::Add(Handle<TimelineReferenceWrapper> wrapper) {
    // Dereferences the entry and its asset wrapper unchecked, so both must be set, as
    // `WhenCreated` makes sure. A second entry for the same asset wrapper is dropped.
    if (!WrapperExist(*wrapper->Wrapper())) {
        _idMap.push_back(std::move(wrapper));
    }
}

// Searches the entries in the order they were added, so the first that lists the id wins. Entries
// that have gone or lost their wrapper are passed over.
std::optional<TimelineReferencesStorage::Data>
TimelineReferencesStorage::TryGetAssetByTimelineAsset(std::string_view id) const {
    for (const Handle<TimelineReferenceWrapper>& entry : _idMap) {
        if (entry && entry->Wrapper() &&
            std::ranges::find(entry->GetTimelineReferencesIDs(), id) != entry->GetTimelineReferencesIDs().end()) {
            return Data{entry->Wrapper(), std::string(id)};
        }
    }
    return std::nullopt;
}

// Takes the id by value, because a coroutine's frame would not keep alive a string that it only
// refers to.
Task<Handle<Node>> TimelineReferencesStorage::TryLoadAsset(Handle<IWrapperUser> user, std::string id) {
    const std::optional<Data> found = TryGetAssetByTimelineAsset(id);
    if (!found) {
        co_return nullptr;
    }
    co_return co_await found->AssetWrapper->LoadAsset(user);
}

void TimelineReferencesStorage::TryUnloadAsset(const IWrapperUser& user, std::string_view id) {
    if (const std::optional<Data> found = TryGetAssetByTimelineAsset(id)) {
        found->AssetWrapper->UnloadAsset(user);
    }
}

Handle<TimelineReferenceWrapper> TimelineReferencesStorage::GetStoredData(const AssetWrapper& wrapper) const {
    const auto found =
        std::ranges::find_if(_idMap, [&](const auto& entry) { return entry && entry->Wrapper().Get() == &wrapper; });
    return found == _idMap.end() ? nullptr : *found;
}

bool TimeLineUtils::IsChildOf(const Node* child, const Node* parent) {
    if (!parent)
        return false;
    for (const Node* at = child; at; at = at->Parent())
        if (at == parent)
            return true;
    return false;
}

void TimelineReferencesStorage::RemoveByKey(const AssetWrapper& wrapper) {
    const auto found =
        std::ranges::find_if(_idMap, [&](const auto& entry) { return entry && entry->Wrapper().Get() == &wrapper; });
    if (found != _idMap.end()) {
        _idMap.erase(found);
    }
}

void TimelineReferenceManager::WhenEnabled() {
    _playableDirector = GetComponent<PlayableDirector>();
}

Handle<Node> TimelineReferenceManager::GetObjectByReferenceID(std::string_view id) const {
    // An entry whose node has gone does not end the search; the registry may hold a newer node of
    // the id.
    if (const auto found = _runtimeObjMap.find(id); found != _runtimeObjMap.end() && found->second) {
        return found->second;
    }
    const Handle<TimelineReferenceStorage> registry = Registry();
    return registry ? registry->Find(id) : nullptr;
}

// Runs in a fixed order: the timeline, then the bound content, then the bindings, which need the
// tracks of the one and the nodes of the other. Only then does it look at the gate.
Task<bool> TimelineReferenceManager::PreloadAllReferences() {
    _loadInProcess = true;
    if (!_playableDirector) {
        _playableDirector = GetComponent<PlayableDirector>();
    }
    try {
        _timelineHandle = co_await Assets::Acquire(_timeline + std::string(Assets::ConfigSuffix), DestroyToken());
        _playableDirector->SetTimeline(Assets::Load<Timeline>(_timeline));
    } catch (const OperationCancelled&) {
        // Cancellation ends the preload here. Any other failure below is logged and the preload
        // goes on, so the result does not tell whether the timeline loaded.
        throw;
    } catch (const std::exception& failure) {
        Diagnostics::Error(
            fmt::format("The timeline \"{}\" of \"{}\" did not load: {}", _timeline, GetNode().Path(), failure.what()));
    }
    std::vector<Task<Handle<Node>>> loads;
    if (const Handle<TimelineReferencesStorage> wrappers = WrapperMap()) {
        for (const TrackBinding& binding : _trackBindingsCopy) {
            loads.push_back(wrappers->TryLoadAsset(Handle<IWrapperUser>(this), binding.id));
        }
    }
    // Results are taken in the order of the bindings. As an id keeps its first live node, the
    // content of an earlier binding wins over that of a later one.
    for (Task<Handle<Node>>& load : loads) {
        AddRuntimeObject(co_await load);
    }
    InstallRuntimeBindings();
    // Read once, so a gate set after this line does not hold this run. The copy stays the one
    // awaited even if the member is replaced.
    const std::optional<CompletionSource<>> gate = _chunkPreload;
    // Must come before the wait at the gate: `AwaitTimelineReferences` goes on until no manager is
    // loading, and the release follows it, so a flag still set here would leave each waiting for
    // the other.
    _loadInProcess = false;
    if (gate) {
        _playableDirector->Evaluate();
        co_await *gate;
    }
    co_return true;
}

void TimelineReferenceManager::AddRuntimeObject(Borrowed<Node> bindingObject) {
    // Null comes from a binding whose id no wrapper lists; its node is then looked for in the
    // scene's registry.
    if (!bindingObject) {
        return;
    }
    for (const Handle<TimelineReference>& reference :
         bindingObject->GetComponentsInChildren<TimelineReference>(Search::All)) {
        // An entry whose node has gone (its content was unloaded) counts as absent, so a second play binds anew.
        const auto found = _runtimeObjMap.find(reference->ID());
        if (found == _runtimeObjMap.end() || !found->second) {
            // The key of a dead entry is still in the map, where a plain insert would change
            // nothing.
            _runtimeObjMap.insert_or_assign(reference->ID(), Handle<Node>(&reference->GetNode()));
        }
    }
}

// Runs at the end of the preload and again at each `Play`, so it has to bear repetition. Bindings
// without an id are skipped silently.
void TimelineReferenceManager::InstallRuntimeBindings() {
    if (!_playableDirector) {
        return;
    }
    for (const TrackBinding& binding : _trackBindingsCopy) {
        if (!binding.id.empty()) {
            BindTrack(*_playableDirector, binding, _timeline);
        }
    }
    for (const NestedTimelineBinding& nested : _nestedTimelineBindings) {
        if (!nested.timelineAsset.empty() && !nested.id.empty()) {
            InstallNestedBindings(nested);
        }
    }
}

// Follows the binding to one clip, `tracks[trackIndex]->Clips[clipIndex]`, and points that control
// clip at the node of the id. The director on that node then gets the nested timeline and its
// track bindings. A node that is not found ends it without a warning, other mismatches with one.
void TimelineReferenceManager::InstallNestedBindings(const NestedTimelineBinding& nested) {
    const Handle<Node> node = GetObjectByReferenceID(nested.id);
    if (!node) {
        return;
    }
    const Ref<Timeline>& timeline = _playableDirector->GetTimeline();
    const std::vector<Ref<TimelineTrack>> tracks =
        timeline ? timeline->OutputTracks() : std::vector<Ref<TimelineTrack>>();
    // With three tracks, 0 to 2 pass while -1 and 3 warn. A missing timeline has no tracks, so
    // every index fails here.
    if (nested.trackIndex < 0 || nested.trackIndex >= static_cast<int>(tracks.size())) {
        Diagnostics::Warning(fmt::format("trackIndex out of bounds: {}, {}", _timeline, nested.trackIndex));
        return;
    }
    const std::vector<TimelineClip>& clips = tracks[nested.trackIndex]->Clips;
    // An index out of range and a clip of another kind both end as null, so the one check below
    // covers them.
    const auto* control = nested.clipIndex >= 0 && nested.clipIndex < static_cast<int>(clips.size())
                              ? dynamic_cast<ControlPlayableAsset*>(clips[nested.clipIndex].Asset.Get())
                              : nullptr;
    const Handle<PlayableDirector> child = node->GetComponent<PlayableDirector>();
    if (!control || !child) {
        Diagnostics::Warning(fmt::format("The nested timeline \"{}\" of {} has no control clip or director to play it",
                                         nested.timelineAsset, _timeline));
        return;
    }
    _playableDirector->SetReferenceValue(control->sourceGameObject.Name, Handle<Object>::Lasting(node.Get()));
    try {
        // Set before the loop below, because `BindTrack` takes its tracks from the timeline that
        // the director holds.
        child->SetTimeline(Assets::Load<Timeline>(nested.timelineAsset));
    } catch (const std::exception& failure) {
        Diagnostics::Error(
            fmt::format("The nested timeline \"{}\" did not load: {}", nested.timelineAsset, failure.what()));
        return;
    }
    for (const TrackBinding& binding : nested.nestedTimelineTrackBindings) {
        if (binding.id.empty()) {
            Diagnostics::Warning(
                fmt::format("Bind child timeline failed,empty id: {}, {}", nested.timelineAsset, _timeline));
        } else {
            BindTrack(*child, binding, nested.timelineAsset);
        }
    }
    // Last, so that the graph is built with the new timeline and its bindings in place.
    child->RebuildGraph();
}

// Resolves the id to a node and lets the track choose which object of that node it takes. False
// means nothing was bound; the log tells why, except when the track finds no object to take. The
// name serves the messages alone.
bool TimelineReferenceManager::BindTrack(PlayableDirector& director, const TrackBinding& binding,
                                         std::string_view timelineName) {
    const Ref<Timeline>& timeline = director.GetTimeline();
    const std::vector<Ref<TimelineTrack>> tracks =
        timeline ? timeline->OutputTracks() : std::vector<Ref<TimelineTrack>>();
    if (binding.trackIndex < 0 || binding.trackIndex >= static_cast<int>(tracks.size())) {
        Diagnostics::Warning(fmt::format("trackIndex out of bounds:{}, {}", timelineName, binding.trackIndex));
        return false;
    }
    const TimelineTrack& track = *tracks[binding.trackIndex];
    const Handle<Node> node = GetObjectByReferenceID(binding.id);
    if (!node) {
        Diagnostics::Warning(fmt::format("Bind failed, didn't find bind object: {}, {}, {}", timelineName,
                                         track.Name.empty() ? std::to_string(binding.trackIndex) : track.Name,
                                         binding.id));
        return false;
    }
    const Handle<Object> target = track.BindingFor(*node);
    if (!target) {
        return false;
    }
    // Leaves an equal binding untouched, as happens when `Play` installs again what the preload
    // has bound.
    if (director.GetBinding(track) != target) {
        director.SetBinding(track, target);
    }
    return true;
}

void TimelineReferenceManager::UnloadAllReferences() {
    if (const Handle<TimelineReferencesStorage> wrappers = WrapperMap()) {
        // Asks once for each binding, as the preload did, so a wrapper whose content holds two
        // bound ids is asked twice.
        for (const TrackBinding& binding : _trackBindingsCopy) {
            wrappers->TryUnloadAsset(*this, binding.id);
        }
    }
    if (_playableDirector) {
        if (const Ref<Timeline> timeline = _playableDirector->GetTimeline()) {
            // The tracks are reached through the timeline, so their bindings are cleared before
            // the director lets go of it.
            for (const Ref<TimelineTrack>& track : timeline->OutputTracks()) {
                _playableDirector->ClearBinding(*track);
            }
        }
        _playableDirector->SetTimeline(nullptr);
    }
    // Released after the director has dropped the timeline. The exchange empties the member, so a
    // second unload does not release the lease again.
    if (const Ref<AssetLease> lease = std::exchange(_timelineHandle, nullptr)) {
        lease->Release();
    }
}

Task<> TimelineReferenceManager::EvaluateToEndOfTimeline() {
    // A local handle keeps all steps on one director across the two frames of waiting.
    const Handle<PlayableDirector> director = _playableDirector;
    if (!director) {
        co_return;
    }
    director->Evaluate();
    co_await NextFrame(DestroyToken());
    // A timeline of 5 seconds is shown at 4.99.
    director->SetTime(director->Duration() - 0.01f);
    director->Evaluate();
    co_await NextFrame(DestroyToken());
    director->Stop();
}

void TimelineReferenceManager::Play() {
    // Binds again, since nodes may have been registered or replaced since the preload.
    InstallRuntimeBindings();
    if (_playableDirector) {
        _playableDirector->Play();
    }
}

void TimelineReferenceManager::SetupChunkPreloadAwait() {
    // Puts a closed gate in place of an earlier one, even one already released. Repeating it every
    // frame during a load is harmless, as the preload reads the member just once.
    _chunkPreload.emplace();
}

void TimelineReferenceManager::ReleaseChunkPreloadAwait() {
    // The released gate stays in the member, so a later preload does not stop at it unless a new
    // one is set. `TrySet` allows for a second release.
    if (_chunkPreload) {
        _chunkPreload->TrySet();
    }
}

}
