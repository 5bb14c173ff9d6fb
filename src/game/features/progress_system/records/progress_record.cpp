#include "game/features/progress_system/records/progress_record.h"

#include "core/logging/log.h"
#include "runtime/strings.h"

namespace Pelagrin::Game::Features::ProgressSystem {

void ProgressRecord::SetData(const ProgressValue& data, bool notify) {
    try {
        Take(data, notify);
    } catch (const std::exception& error) {
        ReportFailure(data, error);
    }
}

void ProgressRecord::SaveProgress(bool notify) {
    if (notify)
        OnDataUpdated.Invoke(GetData());
}

std::string ProgressRecord::LogName() const {
    return ReplaceAll(TypeId::Of(typeid(*this)).FullName(), "::", ".");
}

void ProgressRecord::ReportFailure(const ProgressValue&, const std::exception& error) {
    Log::Persistence::Error("[{0}] Error while trying to SetData: {1}", LogName(), error);
}

void ReportUnloadableMahjongData(const ProgressValue& data) {
    Log::Persistence::Error("Can't load Mahjong Data: {0}", data.ToJson().Dump());
}

}
