#pragma once

#include "core/services/persistent.h"
#include "runtime/saturating.h"

#include <climits>

namespace Pelagrin::Game::Features::ProgressSystem {

using Core::Services::ProgressValue;

/// Only a damaged save goes beyond it. Level numbers are added to one another, and must not overflow then.
constexpr int HighestLevelIndex = 1'000'000;
/// The player's level counts the main sequence's levels and the endless ones' together, each up to the highest index.
constexpr int HighestLevelNumber = 2 * HighestLevelIndex;

/// What every record shares. A record saves by reporting its data; the store does the writing.
class ProgressRecord : public virtual Core::Services::IPersistent {
public:
    explicit ProgressRecord(Core::Data::ProgressType type) : _type(type) {}

    Core::Data::ProgressType ProgressType() const final { return _type; }
    /// A failure is logged, so that the store goes on with the next record.
    void SetData(const ProgressValue& data, bool notify) override;
    void SaveProgress(bool notify = true);
    /// Writes back what a load from this device's own save has mended, once the store hears the record.
    void SaveMendedProgress();
    /// What reading the saved JSON mended before the next `SetData`, which reports it with its own mends.
    void NoteMendedOnReading(std::vector<std::string> notes) { _mendedOnReading = std::move(notes); }

protected:
    virtual void Take(const ProgressValue& data, bool notify) = 0;
    /// Mends, after `Take`, the counts that it left as they were saved.
    virtual void MendCounts() {}
    /// Only damage leaves a count that play can't reach: it becomes the nearest one that play can, and the record
    /// logs that once and saves itself. Every count a record keeps goes through here, in `Take` or `MendCounts`.
    void Mend(int& count, std::string_view name, int least = 0, int most = INT_MAX);
    /// The same for damage that is no count, such as a date that play can't reach, which the record has mended.
    void NoteMended(std::string note) { _mended.push_back(std::move(note)); }
    /// Saves what a load completed without damage, such as a member that older saves lack, so that it is read the
    /// same way next time: at once, or once the store hears the record.
    void SaveWhenHeard(bool notify);
    /// How a failure names the record.
    virtual std::string LogName() const;
    virtual void ReportFailure(const ProgressValue& data, const std::exception& error);

    template <class Field, class Value>
    void SetAndSave(Field& field, Value&& value) {
        field = std::forward<Value>(value);
        SaveProgress();
    }
    void AddAndSave(int& field, int amount) { SetAndSave(field, Saturating::Add(field, amount)); }

private:
    Core::Data::ProgressType _type;
    std::vector<std::string> _mended;
    std::vector<std::string> _mendedOnReading;
    bool _savesMended = false;
};

/// A record that holds its model by value.
template <class Model>
class ValueRecord : public ProgressRecord {
public:
    using ProgressRecord::ProgressRecord;

    ProgressValue GetData() override { return ProgressValue(_model); }
    void ClearData() override { _model = {}; }

protected:
    void Take(const ProgressValue& data, bool notify) override {
        _model = data.As<Model>();
        SaveProgress(notify);
    }

    Model _model{};
};

/// A record whose model is a live object, shared with the loaded progress model and the change log.
template <class Model>
class SharedRecord : public ProgressRecord {
public:
    using ProgressRecord::ProgressRecord;

    ProgressValue GetData() override { return ProgressValue(_model); }
    void ClearData() override { _model = Make<Model>(); }

protected:
    void Take(const ProgressValue& data, bool notify) override {
        _model = data.As<Ref<Model>>();
        SaveProgress(notify);
    }
    void ClearAndSave() { SetAndSave(_model, Make<Model>()); }

    Ref<Model> _model = Make<Model>();
};

/// The failure line of the puzzle's level records and the tutorial record.
void ReportUnloadableMahjongData(const ProgressValue& data);

}
