#pragma once

#include "engine/assets/asset_wrapper.h"
#include "engine/timeline/playable_director.h"

namespace Pelagrin {

/// A stable id by which timelines bind tracks to this node, wherever it comes from (the scene, loaded content).
class TimelineReference final : public Component {
public:
    /// `m_proxyId` when it is set, else `m_id`.
    const std::string& ID() const { return m_proxyId.empty() ? m_id : m_proxyId; }
    void ResetDefaultID() { m_proxyId = m_id; }

private:
    void WhenCreated() override;
    void WhenDestroyed() override;
    void Register();

    std::string m_id;
    std::string m_proxyId;

    FIELDS(Named("Id", m_id), Named("ProxyId", m_proxyId));
};

/// Finds the scene's nodes by their reference ids. The newest that lives is the scene's.
class TimelineReferenceStorage final : public Component {
public:
    static Handle<TimelineReferenceStorage> Instance();

    /// A later node of one id replaces the earlier.
    void Register(const std::string& id, Handle<Node> node);
    void Unregister(const std::string& id, const Node& node);
    /// The first live node of the id, or null.
    Handle<Node> Find(std::string_view id) const;

private:
    void WhenCreated() override;

    std::map<std::string, std::vector<Handle<Node>>, std::less<>> _idMap;
};

/// Beside an asset wrapper: the reference ids inside its content, so that a timeline knows what to load.
class TimelineReferenceWrapper final : public Component, public IWrapperUser {
public:
    const std::vector<std::string>& GetTimelineReferencesIDs() const { return _timelineReferencesIDs; }
    Handle<AssetWrapper> Wrapper() const { return _assetWrapper; }

private:
    void WhenCreated() override;
    void WhenDestroyed() override;

    Handle<AssetWrapper> _assetWrapper;
    std::vector<std::string> _timelineReferencesIDs;

    FIELDS(Named("Ids", _timelineReferencesIDs));
};

/// Which wrapper's content holds which ids: the scene's reference wrappers enter it as they are made.
class TimelineReferencesStorage final : public Component {
public:
    struct Data {
        Handle<AssetWrapper> AssetWrapper;
        std::string Id;
    };

    static Handle<TimelineReferencesStorage> Instance();
    std::optional<Data> TryGetAssetByTimelineAsset(std::string_view id) const;
    /// Loads the content that holds the id, with `user` as the wrapper's user; null when no wrapper holds it.
    Task<Handle<Node>> TryLoadAsset(Handle<IWrapperUser> user, std::string id);
    void TryUnloadAsset(const IWrapperUser& user, std::string_view id);
    bool WrapperExist(const AssetWrapper& wrapper) const { return static_cast<bool>(GetStoredData(wrapper)); }
    /// The first entry of the wrapper, or null.
    Handle<TimelineReferenceWrapper> GetStoredData(const AssetWrapper& wrapper) const;
    void RemoveByKey(const AssetWrapper& wrapper);
    /// Once for each wrapper.
    void Add(Handle<TimelineReferenceWrapper> wrapper);

private:
    void WhenCreated() override;

    std::vector<Handle<TimelineReferenceWrapper>> _idMap;
};

struct TimeLineUtils {
    /// Whether `child` is `parent` or lies below it; false when either is missing.
    static bool IsChildOf(const Node* child, const Node* parent);
};

/// Binds the output track at `trackIndex` to the node of the reference id.
struct TrackBinding {
    int trackIndex = 0;
    std::string id;

    FIELDS(trackIndex, id);
};

/// A timeline that a control clip of the parent's plays on the director of the node of `id`, with its own bindings.
struct NestedTimelineBinding {
    /// The output track of the parent timeline that holds the control clip, and the clip among its clips.
    int trackIndex = 0;
    int clipIndex = 0;
    std::string id;
    std::vector<TrackBinding> nestedTimelineTrackBindings;
    /// The path of the nested timeline, a configuration asset.
    std::string timelineAsset;

    FIELDS(trackIndex, clipIndex, id, nestedTimelineTrackBindings, timelineAsset);
};

/// Loads a director's timeline on demand with the content that its tracks bind, binds the tracks by reference id,
/// and lets all of it go again. Callers preload, play (or evaluate to the end), then unload.
class TimelineReferenceManager final : public Component, public IWrapperUser {
public:
    Handle<PlayableDirector> Director() const { return _playableDirector; }
    bool LoadInProcess() const { return _loadInProcess; }
    const std::vector<TrackBinding>& TrackBindingsCopy() const { return _trackBindingsCopy; }
    /// The path of its timeline, a configuration asset.
    const std::string& TimelinePath() const { return _timeline; }

    /// Always true. With a chunk preload gate set meanwhile, it shows the timeline's pose and waits for the gate.
    Task<bool> PreloadAllReferences();
    void UnloadAllReferences();
    /// The reference ids on the node and all under it; an id keeps its first live node.
    void AddRuntimeObject(Borrowed<Node> bindingObject);
    void InstallRuntimeBindings();
    /// Shows the pose just before the end, then stops.
    Task<> EvaluateToEndOfTimeline();
    void Play();
    void SetupChunkPreloadAwait();
    void ReleaseChunkPreloadAwait();

    /// The runtime map first, then the scene's registry.
    Handle<Node> GetObjectByReferenceID(std::string_view id) const;

private:
    void WhenEnabled() override;
    bool BindTrack(PlayableDirector& director, const TrackBinding& binding, std::string_view timelineName);
    void InstallNestedBindings(const NestedTimelineBinding& nested);

    /// The path of its timeline, a configuration asset.
    std::string _timeline;
    std::vector<TrackBinding> _trackBindingsCopy;
    std::vector<NestedTimelineBinding> _nestedTimelineBindings;
    Ref<AssetLease> _timelineHandle;
    std::map<std::string, Handle<Node>, std::less<>> _runtimeObjMap;
    Handle<PlayableDirector> _playableDirector;
    bool _loadInProcess = false;
    std::optional<CompletionSource<>> _chunkPreload;

    FIELDS(Named("Timeline", _timeline), Named("TrackBindings", _trackBindingsCopy),
           Named("NestedBindings", _nestedTimelineBindings));
};

}
