#pragma once

#include "engine/assets/asset_wrapper.h"
#include "engine/render/camera.h"
#include "engine/timeline/timeline_track.h"

namespace Pelagrin {

/// Whoever watches an area of the scene for the area loader: the camera, a preloader clip. Known by identity.
class IChunkObserver : public virtual Object {};

/// Wrappers that load and unload together, as their chunk group's user.
class ChunkGroup final : public Component, public IWrapperUser {
public:
    /// Asks every wrapper, unless its last load is still running.
    Task<> Load();
    /// Only once loaded: an unload during the first load does nothing, and the chunk counts as loaded after it.
    void Unload();
    /// Around every wrapper's bounds; the zero box without any.
    Box CalculateBounds();
    /// The wrappers on its node and the active ones under it.
    void RefreshGroup();
    bool IsLoaded() const { return _isLoaded; }

private:
    void WhenCreated() override;
    Task<> LoadAll();

    std::vector<Handle<AssetWrapper>> _wrappers;
    Task<> _loaderTask;
    bool _isLoaded = false;

    FIELDS(Named("Wrappers", _wrappers));
};

/// Chunk groups that the area loader weighs as one.
class GeneralAssetsGroup final : public Component {
public:
    /// Around every chunk's bounds, anew at each call; the zero rectangle without chunks.
    Rect GetRect();
    /// Loads the chunks that the rectangle overlaps.
    Task<> LoadGroups(Rect targetRect, bool ignoreRect);
    void UnloadGroups();
    void UnloadGroups(Rect targetRect, bool ignoreRect);
    void RefreshGroup();
    bool IsChunksLoaded() const { return _isChunksLoaded; }

private:
    void WhenCreated() override;

    std::vector<Handle<ChunkGroup>> _assetsGroups;
    bool _isChunksLoaded = false;

    FIELDS(Named("Chunks", _assetsGroups));
};

/// Loads the groups that some observer watches and no reduce area covers, and unloads the rest.
class AreaLoaderComponent final : public Component {
public:
    void Attach(const IChunkObserver& observer, Rect rect);
    void Detach(const IChunkObserver& observer);
    void AttachReduce(const IChunkObserver& observer, Rect rect);
    void DetachReduce(const IChunkObserver& observer);
    void AreaUpdate();
    bool ChunksLoaded() const;
    const std::vector<Handle<GeneralAssetsGroup>>& Groups() const { return _generalAssetsGroups; }

private:
    void WhenStarted() override;
    Task<> UpdateAgainNextFrame();

    std::vector<Handle<GeneralAssetsGroup>> _generalAssetsGroups;
    std::vector<std::pair<const IChunkObserver*, Rect>> _chunkObservers;
    std::vector<std::pair<const IChunkObserver*, Rect>> _chunkReduceObservers;

    FIELDS(Named("Groups", _generalAssetsGroups));
};

/// On the camera: watches its view, enlarged by `CAMERA_AREA_SCALE`, and tells the area loader when that has moved
/// or shrunk past a dead zone.
class CameraObserver final : public Component, public IChunkObserver {
public:
    static constexpr float CAMERA_AREA_SCALE = 1.4f;
    static constexpr float DeadPositionArea = 8;
    static constexpr float DeadSizeArea = 2;

    /// Re-evaluates the view and answers the watched rectangle.
    Rect UpdateRect();
    bool CameraPositionChanged() const;

private:
    void WhenCreated() override;
    void Update() override;
    Rect CameraWorldRect() const;

    Handle<AreaLoaderComponent> mAreaLoaderComponent;
    Handle<Camera> m_camera;
    Rect _previousCameraRect;
    Vec3 _startCameraPosition{0};

    FIELDS(Named("AreaLoader", mAreaLoaderComponent));
};

ENUM(AreaPreloaderType, add = 0, reduce = 1);

/// A clip that, while it plays, has an area loaded (`add`) or kept unloaded (`reduce`).
class AreaPreloaderPlayableAsset final : public PlayableAsset {
public:
    Box PreloadArea;
    AreaPreloaderType AreaType = AreaPreloaderType::add;

    Ref<Playable> CreatePlayable(PlayableGraph& graph, PlayableDirector& director, const TimelineClip& clip) override;

    FIELDS(PreloadArea, AreaType);
};

/// Its clips act on the area loader that it is bound to.
class AreaPreloaderPlayableTrack final : public TrackOf<AreaLoaderComponent> {};

Rect ScaleRect(const Rect& rect, float scale);
Rect BoundsListToRect(const std::vector<Box>& bounds);

}
