/*
 * Runs the load that records share and turns changes into events. `SetData` gathers mends from
 * reading, `Take` and `MendCounts`, logs them together, then saves at once or leaves a flag for
 * `SaveMendedProgress`.
 */
#include "game/features/progress_system/records/progress_record.h"

#include "core/logging/log.h"
#include "runtime/format.h"
#include "runtime/strings.h"

namespace Pelagrin::Game::Features::ProgressSystem {

void ProgressRecord::SetData(const ProgressValue& data, bool notify) {
    // Starts from the notes made on reading and empties them, so that the next load does not
    // report them again.
    _mended = std::exchange(_mendedOnReading, {});
    try {
        Take(data, notify);
        // Skipped when `Take` throws; mends noted before the failure are still logged below.
        MendCounts();
    } catch (const std::exception& error) {
        ReportFailure(data, error);
    }
    if (_mended.empty())
        return;
    Log::Persistence::Error("[{0}] The save is damaged, and play can't reach what it holds: {1}", LogName(),
                            Join("; ", _mended));
    // A load at the start comes before the store hears the record.
    SaveWhenHeard(notify);
}

void ProgressRecord::SaveWhenHeard(bool notify) {
    if (notify)
        SaveProgress();
    else
        _savesMended = true;
}

void ProgressRecord::SaveMendedProgress() {
    // Clears the flag as it reads it, so one load leads to one delayed save.
    if (std::exchange(_savesMended, false))
        SaveProgress();
}

void ProgressRecord::Mend(int& count, std::string_view name, int least, int most) {
    if (count >= least && count <= most)
        return;
    // With a range of 0 to 1'000'000, -3 becomes 0 and 1'500'000 becomes 1'000'000. `least` must
    // not exceed `most`.
    const int mended = std::clamp(count, least, most);
    _mended.push_back(Format("{0} is {1}, and becomes {2}", name, count, mended));
    count = mended;
}

void ProgressRecord::SaveProgress(bool notify) {
    // `GetData` is called just when there is a report to make.
    if (notify)
        OnDataUpdated.Invoke(GetData());
}

std::string ProgressRecord::LogName() const {
    // `typeid(*this)` gives the concrete record's type, not this base.
    return ReplaceAll(TypeId::Of(typeid(*this)).FullName(), "::", ".");
}

void ProgressRecord::ReportFailure(const ProgressValue&, const std::exception& error) {
    Log::Persistence::Error("[{0}] Error while trying to SetData: {1}", LogName(), error);
}

void ReportUnloadableMahjongData(const ProgressValue& data) {
    Log::Persistence::Error("Can't load Mahjong Data: {0}", data.ToJson().Dump());
}

}
