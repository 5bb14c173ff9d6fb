/*
 * Loads content while it has users and takes it away when the last one leaves. Loading adds a user
 * to the wrapper's list and unloading removes it. A component wrapper switches components, a scene
 * object wrapper makes one instance from a template that it gets through `SceneAssetsManager`, and
 * a selectable wrapper passes its users to the chosen option. Users can leave, or the option can
 * change, while a load waits, so the latter two check their state again afterwards.
 */
#include "engine/assets/asset_wrapper.h"

#include "runtime/loop.h"

namespace Pelagrin {

REGISTER_TYPE(ComponentWrapper);
REGISTER_TYPE(SceneObjectAssetWrapper, OPERATION(StoreObjectState), OPERATION(RestoreObjectState));
REGISTER_TYPE(SelectableWrapper);

namespace {

// Users that are gone are swept out first, so that an empty list means nobody is left. A null user
// is not added.
bool AddOnce(std::vector<Handle<IWrapperUser>>& users, const Handle<IWrapperUser>& user) {
    std::erase_if(users, [](const Handle<IWrapperUser>& listed) { return !listed; });
    if (!user || std::ranges::find(users, user) != users.end()) {
        return false;
    }
    users.push_back(user);
    return true;
}

void Remove(std::vector<Handle<IWrapperUser>>& users, const IWrapperUser& user) {
    std::erase_if(users, [&](const Handle<IWrapperUser>& listed) { return !listed || listed.Get() == &user; });
}

}

// Works on the corners: on one axis, centre 0 with extent 1 and centre 5 with extent 2 span -1 to
// 7, which gives centre 3 and extent 4.
Box Box::Encapsulate(const Box& other) const {
    const Vec3 min = glm::min(Center - Extents, other.Center - other.Extents);
    const Vec3 max = glm::max(Center + Extents, other.Center + other.Extents);
    return {(min + max) / 2.0f, (max - min) / 2.0f};
}

Box ComponentWrapper::Bounds() {
    // Only the extents of the stored box count, as its centre is replaced at each call.
    m_bounds.Center = GetNode().Position() + Vec3(0, m_offsetY, 0);
    return m_bounds;
}

Task<Handle<Node>> ComponentWrapper::LoadAsset(Handle<IWrapperUser> user) {
    AddOnce(_wrapperUsers, user);
    for (const Handle<Component>& component : m_components) {
        if (component) {
            component->SetEnabled(true);
        }
    }
    // The components are already on before this wait, and there is no node to answer.
    co_await NextFrame();
    co_return nullptr;
}

void ComponentWrapper::UnloadAsset(const IWrapperUser& user) {
    Remove(_wrapperUsers, user);
    if (_wrapperUsers.empty()) {
        for (const Handle<Component>& component : m_components) {
            if (component) {
                component->SetEnabled(false);
            }
        }
    }
}

bool SceneObjectAssetWrapper::TryAddWrapperUser(const Handle<IWrapperUser>& user) {
    return AddOnce(_wrapperUsers, user);
}

Task<Handle<Node>> SceneObjectAssetWrapper::LoadAsset(Handle<IWrapperUser> user) {
    // Listed before it waits for a load under way, so that leaving meanwhile counts.
    TryAddWrapperUser(user);
    // One load serves the users who ask meanwhile. If it made no instance, a waiting user that is
    // still listed goes on to try a load itself.
    if (_loadInProcess && !_instancedSceneObject) {
        co_await WaitWhile([this] { return _loadInProcess; });
        if (!user || std::ranges::find(_wrapperUsers, user) == _wrapperUsers.end()) {
            co_return nullptr;
        }
    }
    if (_instancedSceneObject) {
        co_return _instancedSceneObject;
    }
    const Handle<SceneAssetsManager> manager = SceneAssetsManager::Instance();
    if (!manager) {
        co_return nullptr;
    }
    _loadInProcess = true;
    const std::optional<Template> found =
        co_await manager->GetSceneObjectAndAttachUser(Handle<Object>(this), assetGUID);
    _loadInProcess = false;
    // Every user may have left while the template loaded: then nobody is to see an instance.
    if (!found || _wrapperUsers.empty() || _instancedSceneObject) {
        co_return _instancedSceneObject;
    }
    _instancedSceneObject = found->Instantiate(&GetNode());
    // Restoring needs the instance in place, because it works on the wrapper's node and everything
    // under it.
    RestoreObjectState();
    co_return _instancedSceneObject;
}

void SceneObjectAssetWrapper::UnloadAsset(const IWrapperUser& user) {
    Remove(_wrapperUsers, user);
    if (!_wrapperUsers.empty()) {
        return;
    }
    // The member is emptied before the destruction, so that nothing this sets off finds the dying
    // instance here.
    if (const Handle<Node> instance = std::exchange(_instancedSceneObject, nullptr)) {
        instance->DestroyNow();
    }
    // Needed without an instance too: a load may still be under way with this wrapper attached.
    if (const Handle<SceneAssetsManager> manager = SceneAssetsManager::Instance()) {
        manager->UnloadSceneObjectAndDetachUser(*this, assetGUID);
    }
}

void RestorableWrapper::Store() {
    if (_restoreService && _targetSceneObject) {
        _restoreService->StoreObject(*_targetSceneObject);
    }
}

void RestorableWrapper::Restore() {
    if (_restoreService && _targetSceneObject) {
        _restoreService->RestoreObject(*_targetSceneObject);
    }
}

void SceneObjectAssetWrapper::WhenCreated() {
    // The target is the wrapper's own node, which outlasts the instances made under it. Without a
    // service, storing and restoring do nothing.
    _restorableWrapper.emplace(_restoreService.Get(), Handle<Node>(&GetNode()));
}

void SceneObjectAssetWrapper::StoreObjectState() {
    if (_restorableWrapper) {
        _restorableWrapper->Store();
    }
}

void SceneObjectAssetWrapper::RestoreObjectState() {
    if (_restorableWrapper) {
        _restorableWrapper->Restore();
    }
}

void SceneObjectAssetWrapper::WhenDestroyed() {
    if (const Handle<SceneAssetsManager> manager = SceneAssetsManager::Instance()) {
        manager->UnloadSceneObjectAndDetachUser(*this, assetGUID);
    }
}

Box SelectableWrapper::Bounds() {
    std::optional<Box> bounds;
    for (const Handle<SceneObjectAssetWrapper>& option : m_assetWrappers) {
        if (option) {
            bounds = bounds ? bounds->Encapsulate(option->Bounds()) : option->Bounds();
        }
    }
    return bounds.value_or(Box{});
}

bool SelectableWrapper::AssetWrapperExist(int wrapperID) const {
    // The range tests come first because they guard the indexing; the last test rejects an option
    // that is listed but gone.
    return wrapperID >= 0 && wrapperID < GetOptionsCount() && m_assetWrappers[wrapperID];
}

Task<Handle<Node>> SelectableWrapper::LoadAsset(Handle<IWrapperUser> user) {
    if (!AssetWrapperExist(m_selectorID)) {
        co_return nullptr;
    }
    // Listed before the option loads, so that a change of option while it loads moves this user too.
    AddOnce(m_wrapperUsers, user);
    // For example, a user waits on option 0 when option 1 is chosen: the change moves the user,
    // the load of option 0 returns, the choice no longer matches, and the next round waits on
    // option 1.
    for (;;) {
        const Handle<SceneObjectAssetWrapper> option = m_assetWrappers[m_selectorID];
        const Handle<Node> instance = co_await option->LoadAsset(user);
        // Gone while it loaded, or the change moved it to an option that is not there.
        if (!user || std::ranges::find(m_wrapperUsers, user) == m_wrapperUsers.end() ||
            !AssetWrapperExist(m_selectorID)) {
            co_return nullptr;
        }
        if (m_assetWrappers[m_selectorID] == option) {
            m_cachedSceneObject = instance;
            co_return instance;
        }
        // Another option was chosen meanwhile: the user waits for that one, whose load the change has begun.
    }
}

void SelectableWrapper::UnloadAsset(const IWrapperUser& user) {
    if (!AssetWrapperExist(m_selectorID)) {
        return;
    }
    m_cachedSceneObject = nullptr;
    m_assetWrappers[m_selectorID]->UnloadAsset(user);
    Remove(m_wrapperUsers, user);
}

void SelectableWrapper::ChangeActiveWrapper(int wrapperID) {
    if (wrapperID == m_selectorID) {
        return;
    }
    // A copy, because the unloading and loading below both edit `m_wrapperUsers`.
    const std::vector<Handle<IWrapperUser>> users = m_wrapperUsers;
    for (auto user = users.rbegin(); user != users.rend(); ++user) {
        if (*user) {
            UnloadAsset(**user);
        }
    }
    // Set between the two loops, since both calls go to the option at `m_selectorID`: the users
    // must leave the old one before they load the new one.
    m_selectorID = wrapperID;
    for (const Handle<IWrapperUser>& user : users) {
        if (user) {
            LoadAsset(user);
        }
    }
}

}
