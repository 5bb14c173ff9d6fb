#pragma once

#include "engine/assets/scene_assets.h"

namespace Pelagrin {

/// Whoever asks a wrapper to load: a chunk of the area loader, a timeline's reference manager. Known by identity.
class IWrapperUser : public virtual Object {};

/// A box in the world: its centre and half its size on each axis. Only x and y take part in area tests.
struct Box {
    Vec3 Center{0};
    Vec3 Extents{0};

    Rect ToRect() const { return Rect::FromMinMax(Vec2(Center - Extents), Vec2(Center + Extents)); }
    Box Encapsulate(const Box& other) const;

    bool operator==(const Box&) const = default;
    FIELDS(Center, Extents);
};

/// Stands in the scene for a piece of content that is loaded while someone uses it: on the first user's request,
/// and let go when the last user leaves.
class AssetWrapper : public Component {
public:
    /// The template it shows, if any.
    virtual std::optional<std::string> AssetGUID() const = 0;
    /// Where its content stands in the world.
    virtual Box Bounds() = 0;
    /// Answers the content's node, or null.
    virtual Task<Handle<Node>> LoadAsset(Handle<IWrapperUser> user) = 0;
    virtual void UnloadAsset(const IWrapperUser& user) = 0;
};

/// Switches components of the scene on while it is used.
class ComponentWrapper final : public AssetWrapper {
public:
    std::optional<std::string> AssetGUID() const override { return std::nullopt; }
    /// Follows the node, raised by `OffsetY`.
    Box Bounds() override;
    Task<Handle<Node>> LoadAsset(Handle<IWrapperUser> user) override;
    void UnloadAsset(const IWrapperUser& user) override;

private:
    std::vector<Handle<IWrapperUser>> _wrapperUsers;
    std::vector<Handle<Component>> m_components;
    Box m_bounds;
    float m_offsetY = 0;

    FIELDS(Named("Components", m_components), Named("Bounds", m_bounds), Named("OffsetY", m_offsetY));
};

/// The scene-state service as an object wrapper sees it: it puts back what a node's restorables saved, and saves them.
class IObjectStateService : public virtual Object {
public:
    /// Every restorable of the target and of all its children, hidden ones too, replaces its saved record.
    virtual void StoreObject(Node& target) = 0;
    /// Every restorable of the target and of all its children, hidden ones too, that has a record restores from it.
    virtual void RestoreObject(Node& target) = 0;
};

/// Keeps the state of what a wrapper shows across its loads: a new instance comes back as the scene last stored it,
/// also in the parts of it that start hidden and so never restore themselves.
class RestorableWrapper final {
public:
    RestorableWrapper(Ref<IObjectStateService> restoreService, Handle<Node> targetSceneObject)
        : _restoreService(std::move(restoreService)), _targetSceneObject(targetSceneObject) {}

    void Store();
    void Restore();

private:
    Ref<IObjectStateService> _restoreService;
    Handle<Node> _targetSceneObject;
};

/// Shows its own instance of a template under its node while it is used; wrappers of one template share it.
class SceneObjectAssetWrapper final : public AssetWrapper {
public:
    std::optional<std::string> AssetGUID() const override { return assetGUID; }
    Box Bounds() override { return AssetBound; }
    Task<Handle<Node>> LoadAsset(Handle<IWrapperUser> user) override;
    /// The last user leaving destroys the instance at once and lets the template go.
    void UnloadAsset(const IWrapperUser& user) override;

    /// Adds the user unless it is listed; true when it was added.
    bool TryAddWrapperUser(const Handle<IWrapperUser>& user);
    void SetupNewGUID(std::string guid) { assetGUID = std::move(guid); }
    Handle<Node> Instance() const { return _instancedSceneObject; }
    bool IsLoading() const { return _loadInProcess; }
    /// Saves what the wrapper's node holds, for content that stores a wrapper on its own.
    void StoreObjectState();
    /// Puts back what the wrapper's node holds; a new instance is restored as it is made.
    void RestoreObjectState();

private:
    void WhenCreated() override;
    void WhenDestroyed() override;

    std::string assetGUID;
    Box AssetBound;
    Handle<Node> _instancedSceneObject;
    std::vector<Handle<IWrapperUser>> _wrapperUsers;
    bool _loadInProcess = false;
    InjectOptional<IObjectStateService> _restoreService;
    std::optional<RestorableWrapper> _restorableWrapper;

    FIELDS(Named("Template", assetGUID), Named("Bounds", AssetBound));
};

/// Interchangeable contents, of which one shows.
class ISelectableWrapper : public virtual Object {
public:
    virtual int GetOptionsCount() const = 0;
    virtual int GetActiveOption() const = 0;
    virtual bool AssetWrapperExist(int wrapperID) const = 0;
    /// Moves every user over to the new option.
    virtual void ChangeActiveWrapper(int wrapperID) = 0;
};

class SelectableWrapper final : public AssetWrapper, public ISelectableWrapper, public IWrapperUser {
public:
    std::optional<std::string> AssetGUID() const override { return std::nullopt; }
    /// Around every present option; the zero box without one.
    Box Bounds() override;
    Task<Handle<Node>> LoadAsset(Handle<IWrapperUser> user) override;
    void UnloadAsset(const IWrapperUser& user) override;

    int GetOptionsCount() const override { return static_cast<int>(m_assetWrappers.size()); }
    int GetActiveOption() const override { return m_selectorID; }
    bool AssetWrapperExist(int wrapperID) const override;
    void ChangeActiveWrapper(int wrapperID) override;

private:
    std::vector<Handle<SceneObjectAssetWrapper>> m_assetWrappers;
    int m_selectorID = 0;
    Handle<Node> m_cachedSceneObject;
    std::vector<Handle<IWrapperUser>> m_wrapperUsers;

    FIELDS(Named("Options", m_assetWrappers), Named("Selected", m_selectorID));
};

}
