#pragma once

#include "engine/assets/asset_wrapper.h"
#include "engine/scene/component.h"
#include "kits/tell_again/tell_again_progress.h"

namespace Vantrel::TellAgain {

using SharedPayloadDelegate = std::function<void(SaveData&)>;

/// Something of a scene that remembers its state under a key.
class IRestorable : public virtual Pelagrin::Object {
public:
    virtual std::string TargetKey() const = 0;
    virtual void Store(SaveData& data, Pelagrin::CancellationToken token) = 0;
    virtual void Restore(const SaveData& data) = 0;
};

/// One aspect of an object that is saved and put back; content names its kind by "$type".
class IRestorableSlice : public virtual Pelagrin::Object {
public:
    virtual void Store(SaveData& data, Pelagrin::Node& target) = 0;
    virtual void Restore(const SaveData& data, Pelagrin::Node& target) = 0;
};

/// Stores how a story scene looks and puts it back on the next visit, per save id (the scene's name).
class IRestoreService : public virtual Pelagrin::Object {
public:
    static constexpr std::string_view SHARED_PAYLOAD_KEY = "SharedPayload";

    /// Subscribers write the scene-wide data into the shared record as a scene is stored.
    Pelagrin::Event<SaveData&> SetSharedPayload;
    /// Subscribers read the scene-wide data from the shared record as a scene is restored.
    Pelagrin::Event<SaveData&> GetSharedPayload;
    /// A save id held here with false is not stored.
    std::map<std::string, bool> InitializedScenes;

    /// Every active restorable of the scene replaces its record; the records of those not found stay.
    virtual void Store(const std::string& saveId, SharedPayloadDelegate sharedPayload = {},
                       Pelagrin::CancellationToken token = {}) = 0;
    /// Every active restorable of the scene with a record restores from it.
    virtual void Restore(const std::string& saveId, SharedPayloadDelegate sharedPayload = {}) = 0;
    virtual void Restore(const std::string& saveId, IRestorable& restorable) = 0;
    virtual void Delete(const std::string& saveId) = 0;
    virtual bool CanRestore(const std::string& saveId) const = 0;
};

class RestoreService final : public IRestoreService, public Pelagrin::IObjectStateService {
public:
    /// The restorables of the target and all its children, hidden ones included, in hierarchy order.
    static std::vector<Pelagrin::Handle<IRestorable>> GetAllRestorableTargets(const Pelagrin::Node& target);

    void Store(const std::string& saveId, SharedPayloadDelegate sharedPayload = {},
               Pelagrin::CancellationToken token = {}) override;
    void Restore(const std::string& saveId, SharedPayloadDelegate sharedPayload = {}) override;
    void Restore(const std::string& saveId, IRestorable& restorable) override;
    void Delete(const std::string& saveId) override { _progressProvider->Delete(saveId); }
    bool CanRestore(const std::string& saveId) const override { return _progressProvider->HasData(saveId); }
    /// In the active scene's save; the other records stay as they are.
    void StoreObject(Pelagrin::Node& target) override;
    void RestoreObject(Pelagrin::Node& target) override;

private:
    bool MayStore(const std::string& saveId) const;
    SceneSaveData LoadOrStart(const std::string& saveId) const;
    static std::vector<Pelagrin::Handle<IRestorable>> Targets();
    void RaiseGetSharedPayload(SceneSaveData& map, const SharedPayloadDelegate& sharedPayload);

    Pelagrin::Inject<ITellAgainProgressProvider> _progressProvider;
};

/// Binds the restore service in the local container.
struct TellAgainInstaller {
    static void Install(Pelagrin::Container& container);
};

/// Lets restorable components that were made outside any container reach the service.
class TellAgainLocatorComponent final : public Pelagrin::Component {
public:
    static Pelagrin::Handle<TellAgainLocatorComponent> Instance();
    IRestoreService* RestoreService() const { return _restoreService.Get(); }

private:
    void WhenCreated() override;

    Pelagrin::InjectOptional<IRestoreService> _restoreService;
};

/// Remembers its object under `TargetKey`, through its slices in order, and restores it before its first frame. It
/// makes itself known to the restore service as it is constructed.
class RestorableComponent final : public Pelagrin::Component, public IRestorable {
public:
    RestorableComponent();
    std::string TargetKey() const override { return m_targetKey; }
    void Store(SaveData& data, Pelagrin::CancellationToken token) override;
    void Restore(const SaveData& data) override;

private:
    void WhenStarted() override;
    void WhenDestroyed() override;
    IRestoreService* Service() const;

    std::string m_targetKey;
    std::vector<Pelagrin::Ref<IRestorableSlice>> m_slices;
    std::string _saveID;
    Pelagrin::InjectOptional<IRestoreService> _restoreService;

    FIELDS(Named("TargetKey", m_targetKey), Named("Slices", m_slices));
};

/// "go.active": whether the object itself is active.
class RestoreActivationState final : public IRestorableSlice {
public:
    static constexpr std::string_view Key = "go.active";
    void Store(SaveData& data, Pelagrin::Node& target) override;
    void Restore(const SaveData& data, Pelagrin::Node& target) override;
};

/// "camera.size": the orthographic size of the object's camera.
class RestoreCamera final : public IRestorableSlice {
public:
    static constexpr std::string_view Key = "camera.size";
    void Store(SaveData& data, Pelagrin::Node& target) override;
    void Restore(const SaveData& data, Pelagrin::Node& target) override;
};

/// "sprite.color": the colour of the object's sprite.
class RestoreSpriteColor final : public IRestorableSlice {
public:
    static constexpr std::string_view Key = "sprite.color";
    void Store(SaveData& data, Pelagrin::Node& target) override;
    void Restore(const SaveData& data, Pelagrin::Node& target) override;
};

/// "transform.position" (in the world), "transform.rotation" and "transform.scale" (local).
class RestoreTransform final : public IRestorableSlice {
public:
    static constexpr std::string_view PositionKey = "transform.position";
    static constexpr std::string_view RotationKey = "transform.rotation";
    static constexpr std::string_view ScaleKey = "transform.scale";
    void Store(SaveData& data, Pelagrin::Node& target) override;
    void Restore(const SaveData& data, Pelagrin::Node& target) override;
};

}
