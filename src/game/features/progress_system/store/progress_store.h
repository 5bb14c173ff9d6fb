#pragma once

#include "core/services/persistent.h"
#include "game/features/progress_system/progress_service.h"
#include "runtime/container.h"

namespace Pelagrin::Game::Features::ProgressSystem {

class IMapperDeserializer;
class ProgressMapperService;
class ProgressTransactionService;

/// Each record is saved as JSON under the name of its type. "PlayerProgress" holds the whole model as the server last
/// gave it, and the records' keys lie over that. The records are loaded when the store is made, and their changes are
/// saved from `Initialize` on.
class ProgressService final : public IProgressService, public IInitializable {
public:
    ProgressService();

    void Initialize() override;
    bool IsFirstLaunch() const override;
    void CollectAllSaveData() override;
    Ref<PlayerProgressModel> GetProgress() const override { return _model; }
    void SetProgress(Ref<PlayerProgressModel> playerProgressModel, bool saveFromServer) override;
    void WipeProgress() override;

private:
    /// Records also report what reading the model they come from mended.
    void LoadProgress(bool fromServer,
                      const OrderedMap<Core::Data::ProgressType, std::vector<std::string>>& mended = {});
    Ref<PlayerProgressModel> LoadFromPrefs(bool fromServer) const;
    void ReadWholeModel(PlayerProgressModel& model) const;
    void DeleteRecordKeys();
    void SaveChange(Core::Services::IPersistent& record, const Core::Services::ProgressValue& data,
                    const std::string& key);

    Inject<ProgressTransactionService> _transactions;
    Inject<ProgressMapperService> _mapper;
    InjectAll<Core::Services::IPersistent> _records;
    InjectAll<IMapperDeserializer> _deserializers;
    Ref<PlayerProgressModel> _model;
};

}
