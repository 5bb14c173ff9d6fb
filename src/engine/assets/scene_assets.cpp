/*
 * Shares each scene template among its users and holds an asset lease while it is in use. A
 * request goes from the manager to its storage, which finds the entry by GUID, and on to the
 * `SceneAsset`, which joins the load it has or starts one. Each load has its own shared record,
 * which outlives its place in `_handle`, so a load that was given up can finish without touching a
 * newer one.
 */
#include "engine/assets/scene_assets.h"

#include "runtime/diagnostics.h"
#include "runtime/loop.h"

#include <fmt/format.h>

namespace Pelagrin {

REGISTER_TYPE(SceneAssetsManager);

namespace {

Handle<SceneAssetsManager>& CurrentManager() {
    static Handle<SceneAssetsManager> manager;
    return manager;
}

}

Task<std::optional<Template>> SceneAsset::TryLoadAssetAndAttachUser(Handle<Object> user) {
    if (std::ranges::find(_users, user) == _users.end()) {
        _users.push_back(user);
    }
    if (_handle) {
        co_return co_await WaitFor(_handle);
    }
    co_return co_await TryLoadAsset();
}

// Holds the record by value, since `_handle` may be cleared or replaced during the wait. A failed
// load is done too, with an empty result, and stays in `_handle` until the last user leaves; those
// who ask meanwhile get none.
Task<std::optional<Template>> SceneAsset::WaitFor(std::shared_ptr<Load> load) {
    if (!load->Done) {
        co_await WaitUntil([load] { return load->Done; });
    }
    // Released meanwhile: whoever waited has nothing to show, since its users have all gone.
    if (load->Released) {
        co_return std::nullopt;
    }
    co_return load->Result;
}

Task<std::optional<Template>> SceneAsset::TryLoadAsset() {
    const std::shared_ptr<Load> load = std::make_shared<Load>();
    // Stored before the first wait, or a second user arriving in that frame would start another
    // load.
    _handle = load;
    try {
        load->Lease = co_await Assets::Acquire(_guid);
        load->Result = Template::Load(_guid);
    } catch (const std::exception& failure) {
        Diagnostics::Error(fmt::format("The scene's template \"{}\" did not load: {}", _guid, failure.what()));
    }
    load->Done = true;
    // If the last user left during `Acquire`, there was no lease yet for the detach to release, so
    // it is given back here.
    if (load->Released) {
        if (load->Lease) {
            load->Lease->Release();
        }
        co_return std::nullopt;
    }
    co_return load->Result;
}

void SceneAsset::TryUnloadAssetAndDetachUser(const Object& user) {
    // Also drops users that no longer exist, so one that went without detaching does not hold the
    // asset past the next detach.
    std::erase_if(_users, [&](const Handle<Object>& listed) { return listed.Get() == &user || !listed; });
    if (_users.empty() && _handle) {
        const std::shared_ptr<Load> load = std::exchange(_handle, nullptr);
        load->Released = true;
        if (load->Lease) {
            load->Lease->Release();
        }
    }
}

Task<std::optional<Template>> SceneAssetStorage::LoadResourceAndAttachUser(Handle<Object> user, std::string guid) {
    // The local reference keeps the asset alive across the wait, even if the list changes.
    if (const Ref<SceneAsset> asset = Find(guid)) {
        co_return co_await asset->TryLoadAssetAndAttachUser(user);
    }
    co_return std::nullopt;
}

void SceneAssetStorage::UnloadResourceAndDetachUser(const Object& user, std::string_view guid) {
    for (const Ref<SceneAsset>& asset : assets) {
        if (asset->GetGUID() == guid) {
            asset->TryUnloadAssetAndDetachUser(user);
        }
    }
}

Ref<SceneAsset> SceneAssetStorage::Find(std::string_view guid) const {
    for (const Ref<SceneAsset>& asset : assets) {
        if (asset->GetGUID() == guid) {
            return asset;
        }
    }
    return nullptr;
}

void JsonConverter<SceneAssetStorage>::Read(SceneAssetStorage& value, const Json& json, JsonReader& reader) {
    value.assets.clear();
    // A path given twice makes two entries, of which `Find` answers the first.
    for (const std::string& guid : reader.Read<std::vector<std::string>>(json)) {
        value.assets.push_back(Make<SceneAsset>(guid));
    }
}

Json JsonConverter<SceneAssetStorage>::Write(const SceneAssetStorage& value, JsonWriter&) {
    Json json = Json::Array();
    for (const Ref<SceneAsset>& asset : value.assets) {
        json.Push(asset->GetGUID());
    }
    return json;
}

Handle<SceneAssetsManager> SceneAssetsManager::Instance() {
    return CurrentManager();
}

void SceneAssetsManager::WhenCreated() {
    // A manager created later takes the place of the earlier one.
    CurrentManager() = Handle<SceneAssetsManager>(this);
}

Task<std::optional<Template>> SceneAssetsManager::GetSceneObjectAndAttachUser(Handle<Object> user, std::string guid) {
    co_return co_await sceneObjectAssetStorage.LoadResourceAndAttachUser(user, guid);
}

void SceneAssetsManager::UnloadSceneObjectAndDetachUser(const Object& user, std::string_view guid) {
    sceneObjectAssetStorage.UnloadResourceAndDetachUser(user, guid);
}

}
