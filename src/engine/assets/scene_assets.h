#pragma once

#include "engine/assets/assets.h"
#include "engine/scene/component.h"
#include "engine/scene/template.h"

namespace Pelagrin {

/// One template of the scene's content, loaded once however many users attach to it and let go when the last one
/// detaches. Its GUID is the template's asset path. The lease that it holds while loaded is what keeps the
/// template's files, and the texture pages they draw from, counted as in use.
class SceneAsset final : public Object {
public:
    explicit SceneAsset(std::string guid) : _guid(std::move(guid)) {}

    const std::string& GetGUID() const { return _guid; }
    /// Attaches the user (once, however often it asks) and answers the template: the load under way if there is one,
    /// else a new one. None when the template is missing, or when every user left before the load had ended.
    Task<std::optional<Template>> TryLoadAssetAndAttachUser(Handle<Object> user);
    /// Starts a load of its own; the handle of it is kept at once, so that later users wait for this one.
    Task<std::optional<Template>> TryLoadAsset();
    /// When the last user has gone, the load is released: the next attach loads anew.
    void TryUnloadAssetAndDetachUser(const Object& user);

    bool IsHandleValid() const { return _handle != nullptr; }
    bool IsLoaded() const { return _handle && _handle->Done; }
    size_t UserCount() const { return _users.size(); }

private:
    struct Load {
        Ref<AssetLease> Lease;
        std::optional<Template> Result;
        bool Done = false;
        bool Released = false;
    };

    Task<std::optional<Template>> WaitFor(std::shared_ptr<Load> load);

    std::string _guid;
    std::vector<Handle<Object>> _users;
    std::shared_ptr<Load> _handle;
};

/// The scene's templates, one entry a GUID.
struct SceneAssetStorage {
    std::vector<Ref<SceneAsset>> assets;

    /// The first entry of the user's GUID attaches it; none without one.
    Task<std::optional<Template>> LoadResourceAndAttachUser(Handle<Object> user, std::string guid);
    /// Every entry of the GUID lets the user go.
    void UnloadResourceAndDetachUser(const Object& user, std::string_view guid);
    Ref<SceneAsset> Find(std::string_view guid) const;
};

DECLARE_JSON_CONVERTER(SceneAssetStorage);

/// Keeps the scene's templates for its object wrappers. The newest one that lives is the scene's.
class SceneAssetsManager final : public Component {
public:
    static Handle<SceneAssetsManager> Instance();

    Task<std::optional<Template>> GetSceneObjectAndAttachUser(Handle<Object> user, std::string guid);
    void UnloadSceneObjectAndDetachUser(const Object& user, std::string_view guid);
    const SceneAssetStorage& Storage() const { return sceneObjectAssetStorage; }

private:
    void WhenCreated() override;

    /// Written in content as the list of the templates' paths.
    SceneAssetStorage sceneObjectAssetStorage;

    FIELDS(Named("Templates", sceneObjectAssetStorage));
};

}
