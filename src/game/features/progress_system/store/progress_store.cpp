#include "game/features/progress_system/store/progress_store.h"

#include "game/features/progress_system/player_progress_model.h"
#include "game/features/progress_system/records/progress_record.h"
#include "game/features/progress_system/store/progress_mappers.h"
#include "game/features/progress_system/store/progress_transaction_service.h"
#include "game/features/progress_system/store/saved_value.h"
#include "runtime/format.h"
#include "runtime/preferences.h"

namespace Pelagrin::Game::Features::ProgressSystem {

using Core::Data::ProgressType;
using Core::Services::IPersistent;
using Core::Services::ProgressValue;

namespace {

constexpr auto WholeModelKey = "PlayerProgress";
constexpr auto CustomKeysKey = "CustomKeys";

/// By the name of a type, the keys of its entries in order of first use.
using CustomKeys = OrderedMap<std::string, std::vector<std::string>>;

CustomKeys ReadCustomKeys() {
    return SavedValue::Read<CustomKeys>(CustomKeysKey).value_or(CustomKeys());
}

void AddCustomSaveKey(ProgressType type, const std::string& key) {
    CustomKeys customKeys = ReadCustomKeys();
    std::vector<std::string>& keys = customKeys[ToString(type)];
    if (Contains(keys, key))
        return;
    keys.push_back(key);
    SavedValue::Write(CustomKeysKey, customKeys);
}

/// A list that has become empty stays: it hides the entries that the whole model still holds.
void RemoveCustomSaveKey(ProgressType type, const std::string& key) {
    CustomKeys customKeys = ReadCustomKeys();
    std::erase(customKeys[ToString(type)], key);
    SavedValue::Write(CustomKeysKey, customKeys);
}

/// A record's key holds JSON text. Damage may leave a bare number there instead: its text is read, and the record
/// saves it as text again.
std::string SavedText(ProgressType type, std::vector<std::string>& notes) {
    const std::string key = ToString(type);
    const auto number = [&](std::string text) {
        notes.push_back(Format("{0} is saved as the number {1}, not as text", key, text));
        return text;
    };
    switch (Preferences::TypeOf(key).value_or(Preferences::Type::String)) {
    case Preferences::Type::Int:
        return number(std::to_string(Preferences::GetInt(key)));
    case Preferences::Type::Float:
        return number(Json(Preferences::GetFloat(key)).Dump());
    case Preferences::Type::String:
        break;
    }
    return Preferences::GetString(key);
}

/// Whether the field takes the text, for what a failure to map it has logged already.
bool IsReadable(const ProgressField& field, const std::string& text) {
    try {
        field.Read(*Make<PlayerProgressModel>(), Json::Parse(text, Json::HugeNumbers::Nearest));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void SaveEntry(ProgressType type, const std::string& key, const ProgressValue& data) {
    if (data.IsNull()) {
        Preferences::DeleteKey(CustomKeyOf(type, key));
        RemoveCustomSaveKey(type, key);
    } else {
        Preferences::SetStringLater(CustomKeyOf(type, key), [data] { return data.ToJson().Dump(); });
        AddCustomSaveKey(type, key);
    }
}

}

ProgressService::ProgressService() : _model(Make<PlayerProgressModel>()) {
    if (!IsFirstLaunch())
        LoadProgress(false);
}

void ProgressService::Initialize() {
    for (const Ref<IPersistent>& record : _records.Items()) {
        record->OnDataUpdated.Subscribe(this, [this, &record = *record](const auto& data, const auto& key) {
            SaveChange(record, data, key);
            return Task<>();
        });
    }
    for (const Ref<IPersistent>& record : _records.Items()) {
        if (auto* own = dynamic_cast<ProgressRecord*>(record.Get()))
            own->SaveMendedProgress();
    }
}

bool ProgressService::IsFirstLaunch() const {
    // The endless branch saves its first group as the global container starts, before a new player is given anything.
    auto showsPlay = [](ProgressType type) {
        return type != ProgressType::InfinityLevels && Preferences::HasKey(ToString(type));
    };
    return !Preferences::HasKey(WholeModelKey) && std::ranges::none_of(EnumValues<ProgressType>(), showsPlay);
}

void ProgressService::SaveChange(IPersistent& record, const ProgressValue& data, const std::string& key) {
    const ProgressType type = record.ProgressType();
    if (key.empty()) {
        // The model takes the value itself, and its text is made once, when the frame's changes are written: a record
        // that changes many times in a frame costs one writing.
        const ProgressField* field = FindProgressField(type);
        if (field && !field->Take(*_model, data))
            _mapper->MapValueTo(type, data.ToJson().Dump(), *_model);
        Preferences::SetStringLater(ToString(type), [data] { return data.ToJson().Dump(); });
    } else {
        SaveEntry(type, key, data);
    }
    _transactions->AddTransaction({type, record.GetData()});
}

void ProgressService::SetProgress(Ref<PlayerProgressModel> playerProgressModel, bool saveFromServer) {
    SavedValue::WriteJson(WholeModelKey, playerProgressModel->ToJson());
    if (saveFromServer) {
        // What was waiting for an upload belongs to the save that is being replaced.
        _transactions->ClearTransactions();
        DeleteRecordKeys();
    }
    // The whole model is written as it was read, mended, and is read back without a word: its records still say what
    // was mended.
    LoadProgress(saveFromServer, playerProgressModel->Mended);
}

void ProgressService::LoadProgress(bool fromServer, const OrderedMap<ProgressType, std::vector<std::string>>& mended) {
    _model = LoadFromPrefs(fromServer);
    for (const auto& [type, notes] : mended) {
        if (!_model->Mended.Find(type))
            _model->Mended[type] = notes;
    }
    for (const Ref<IPersistent>& record : _records.Items()) {
        const ProgressValue value = _model->GetDataOfType(record->ProgressType());
        if (value.IsNull())
            continue;
        if (auto* own = dynamic_cast<ProgressRecord*>(record.Get()))
            own->NoteMendedOnReading(_model->Mended.GetOrDefault(record->ProgressType()));
        record->SetData(value, fromServer);
    }
}

Ref<PlayerProgressModel> ProgressService::LoadFromPrefs(bool fromServer) const {
    auto model = Make<PlayerProgressModel>();
    ReadWholeModel(*model);
    if (fromServer)
        return model;
    for (const ProgressField& field : ProgressFields()) {
        if (!Preferences::HasKey(ToString(field.Type)))
            continue;
        std::vector<std::string> notes;
        const std::string text = SavedText(field.Type, notes);
        _mapper->MapValueTo(field.Type, text, *model);
        if (!notes.empty() && IsReadable(field, text)) {
            std::vector<std::string>& mended = model->Mended[field.Type];
            mended.insert(mended.begin(), notes.begin(), notes.end());
        }
    }
    const CustomKeys customKeys = ReadCustomKeys();
    for (const Ref<IMapperDeserializer>& deserializer : _deserializers.Items()) {
        if (const auto* keys = customKeys.Find(ToString(deserializer->ProgressType())))
            _mapper->MapValueTo(deserializer->ProgressType(), deserializer->ComposeObject(*keys), *model);
    }
    return model;
}

void ProgressService::ReadWholeModel(PlayerProgressModel& model) const {
    SavedValue::TryRead(WholeModelKey, [&](const Json& json) {
        if (!json.IsObject())
            throw JsonError("expected an object");
        // Field by field, so that one damaged record costs no other.
        for (const ProgressField& field : ProgressFields()) {
            if (const Json* member = json.FindIgnoringCase(field.Name))
                _mapper->MapValueTo(field.Type, member->Dump(), model);
        }
    });
}

void ProgressService::CollectAllSaveData() {
    const Ref<PlayerProgressModel> model = LoadFromPrefs(false);
    for (const ProgressField& field : ProgressFields())
        _transactions->AddTransaction({field.Type, field.Get(*model)});
}

void ProgressService::WipeProgress() {
    Preferences::DeleteKey(WholeModelKey);
    DeleteRecordKeys();
    for (const Ref<IPersistent>& record : _records.Items())
        record->ClearData();
    // Some records save as they clear, and that must never reach the server's copy.
    _transactions->ClearTransactions();
}

void ProgressService::DeleteRecordKeys() {
    for (ProgressType type : EnumValues<ProgressType>())
        Preferences::DeleteKey(ToString(type));
    const CustomKeys customKeys = ReadCustomKeys();
    for (const Ref<IMapperDeserializer>& deserializer : _deserializers.Items())
        deserializer->ClearSaves(customKeys.GetOrDefault(ToString(deserializer->ProgressType())));
}

}
