#pragma once

#include "engine/scene/component.h"
#include "engine/tween/curve.h"
#include "runtime/cancellation.h"
#include "runtime/event.h"
#include "runtime/fields.h"
#include "runtime/task.h"

#include <functional>
#include <map>
#include <optional>
#include <unordered_map>

namespace Vantrel::Qte {

/// When a signal of an interval fires.
ENUM(SignalTrigger, NoTrigger = 0, ExternalTrigger = 1, IntervalEntered = 2, IntervalEnteredFirst = 3,
     IntervalEnteredAgain = 4, IntervalExited = 5, IntervalExitedFirst = 6, IntervalExitedAgain = 7, InputPressed = 8,
     InputReleased = 9, ProgressStarted = 10, ProgressEnded = 11, RegressStarted = 12, RegressEnded = 13);

ENUM(ProgressDynamics, Progressing = 0, Idle = 1, Regressing = 2);

struct SignalDefinition {
    std::string m_id;
    std::string m_name;
    SignalTrigger m_trigger = SignalTrigger::NoTrigger;

    const std::string& ID() const { return m_id; }
    SignalTrigger Trigger() const { return m_trigger; }

    FIELDS(m_id, m_name, m_trigger);
};

/// A stretch of the progress, both ends included, with the signals that its crossings fire.
struct IntervalDefinition {
    std::string m_id;
    std::string m_name;
    Pelagrin::Vec2 m_bounds{0, 1};
    std::vector<SignalDefinition> m_signals;

    const std::string& ID() const { return m_id; }
    float RangeStart() const { return m_bounds.x; }
    float RangeEnd() const { return m_bounds.y; }
    bool Intersects(float t) const { return RangeStart() <= t && t <= RangeEnd(); }

    FIELDS(m_id, m_name, m_bounds, m_signals);
};

/// The settings of a tracker; their class chooses the tracker.
class ProgressSettings : public virtual Pelagrin::Object {};

/// One quick-time event as its author made it.
class QTEDefinition final : public Pelagrin::Object {
public:
    std::vector<IntervalDefinition> m_intervals;
    Pelagrin::Ref<ProgressSettings> m_progressSettings;

    const std::vector<IntervalDefinition>& Intervals() const { return m_intervals; }
    const Pelagrin::Ref<ProgressSettings>& Settings() const { return m_progressSettings; }
    size_t GetSignalsCount() const;
    std::vector<const IntervalDefinition*> GetIntervals(float t) const;
    std::vector<const IntervalDefinition*> GetIntervals(float inside, float outside) const;
    std::vector<const SignalDefinition*> GetSignals(float t) const;
    bool HasSignal(const std::string& id) const;

    FIELDS(m_intervals, m_progressSettings);
};

struct IntervalState {
    bool Entered = false;
    bool Exited = false;
};

struct SignalState {
    std::vector<std::function<void()>> Callback;
    bool Muted = false;

    void Invoke() const;
};

/// The run-time state of one event, by interval id and signal id. An id the definition lacks still gets a state.
class QteState {
public:
    IntervalState& GetIntervalState(const std::string& id) { return _intervals[id]; }
    SignalState& GetSignalState(const std::string& id) { return _signals[id]; }
    void SetMuted(const std::string& id, bool muted) { GetSignalState(id).Muted = muted; }
    void Invoke(const std::string& id);

private:
    std::unordered_map<std::string, IntervalState> _intervals;
    std::unordered_map<std::string, SignalState> _signals;
};

/// Fires the signals that a move of the progress calls for.
class TriggerManager {
public:
    TriggerManager(Pelagrin::Ref<QTEDefinition> definition, QteState& state)
        : _definition(std::move(definition)), _state(state) {}

    /// Takes the start value without firing: the intervals that hold it count as entered.
    void EnterSilent(float progress);
    void UpdateCurrentTime(float progress);
    void TriggerOnCurrent(SignalTrigger trigger);
    float CurrentProgress() const { return _currentProgress; }

private:
    void Fire(const IntervalDefinition& interval, SignalTrigger trigger);
    void FireDynamics(ProgressDynamics dynamics, bool started);

    Pelagrin::Ref<QTEDefinition> _definition;
    QteState& _state;
    float _currentProgress = 0;
    ProgressDynamics _currentDynamics = ProgressDynamics::Idle;
};

/// Turns presses into progress.
class IProgressTracker : public virtual Pelagrin::Object {
public:
    /// A signal id for the player to invoke.
    Pelagrin::Event<std::string> SignalTriggered;

    virtual float Progress() const = 0;
    virtual void SetProgress(float value) = 0;
    /// Moves the progress each frame until it reaches 1.
    virtual Pelagrin::Task<> Simulate(Pelagrin::CancellationToken token) = 0;
    virtual void InputPressed() = 0;
    virtual void InputReleased() = 0;
};

class IProgressTrackerFactory : public virtual Pelagrin::Object {
public:
    virtual Pelagrin::TypeId SettingsType() const = 0;
    virtual Pelagrin::Ref<IProgressTracker> Build(Pelagrin::Ref<ProgressSettings> settings) = 0;
};

template <class TSettings>
class ProgressTrackerFactoryBase : public IProgressTrackerFactory {
public:
    Pelagrin::TypeId SettingsType() const final { return Pelagrin::TypeId::Of<TSettings>(); }
    Pelagrin::Ref<IProgressTracker> Build(Pelagrin::Ref<ProgressSettings> settings) final {
        auto typed = settings.template As<TSettings>();
        if (!typed)
            throw std::bad_cast();
        return Build(std::move(typed));
    }

protected:
    virtual Pelagrin::Ref<IProgressTracker> Build(Pelagrin::Ref<TSettings> settings) = 0;
};

/// Plays one quick-time event.
class IQtePlayer : public virtual Pelagrin::Object {
public:
    /// Before each frame's step: the moment to set what follows the progress.
    Pelagrin::Event<> WillUpdate;
    Pelagrin::Event<> Updated;
    /// When the progress reaches 1.
    Pelagrin::Event<> Complete;

    virtual float Progress() const = 0;
    virtual void SetProgress(float value) = 0;
    virtual const Pelagrin::Ref<QTEDefinition>& Definition() const = 0;
    /// Until the progress reaches 1, or `Exit`; a cancelled token ends it as cancelled.
    virtual Pelagrin::Task<> Play(Pelagrin::CancellationToken token) = 0;
    virtual void Exit() = 0;
    virtual void Subscribe(const std::string& signalId, std::function<void()> callback) = 0;
    virtual void Invoke(const std::string& signalId) = 0;
    virtual void InputPressed() = 0;
    virtual void InputReleased() = 0;
    virtual void Mute(const std::string& signalId) = 0;
    virtual void Unmute(const std::string& signalId) = 0;
};

class QtePlayer final : public IQtePlayer {
public:
    QtePlayer(Pelagrin::Ref<QTEDefinition> definition, Pelagrin::Ref<IProgressTracker> tracker);

    float Progress() const override { return _tracker->Progress(); }
    void SetProgress(float value) override { _tracker->SetProgress(value); }
    const Pelagrin::Ref<QTEDefinition>& Definition() const override { return _definition; }
    Pelagrin::Task<> Play(Pelagrin::CancellationToken token) override;
    void Exit() override;
    void Subscribe(const std::string& signalId, std::function<void()> callback) override;
    void Invoke(const std::string& signalId) override { _state.Invoke(signalId); }
    void InputPressed() override;
    void InputReleased() override;
    void Mute(const std::string& signalId) override { _state.SetMuted(signalId, true); }
    void Unmute(const std::string& signalId) override { _state.SetMuted(signalId, false); }

private:
    Pelagrin::Task<> TriggerLoop(Pelagrin::CancellationToken token);

    Pelagrin::Ref<QTEDefinition> _definition;
    QteState _state;
    TriggerManager _triggers;
    Pelagrin::Ref<IProgressTracker> _tracker;
    std::optional<Pelagrin::CancellationSource> _internalCancel;
};

/// Hears a player as it is built.
class IQteSubscriber : public virtual Pelagrin::Object {
public:
    virtual void Subscribe(Pelagrin::Ref<IQtePlayer> player) = 0;
};

/// A reaction whose assets load before the event and unload after it.
class IAssetPreloader : public virtual Pelagrin::Object {
public:
    virtual Pelagrin::Task<> PreloadAssets() = 0;
    virtual void UnloadAssets() = 0;
};

/// The definition of an event placed in a scene; its reactions sit beside it.
class QTEComponent final : public Pelagrin::Component {
public:
    const Pelagrin::Ref<QTEDefinition>& Definition() const { return m_definition; }
    std::vector<Pelagrin::Handle<IQteSubscriber>> Subscribers() const;

private:
    Pelagrin::Ref<QTEDefinition> m_definition = Pelagrin::Make<QTEDefinition>();

    FIELDS(m_definition);
};

/// The tap input over an event.
class IQteView : public virtual Pelagrin::Object {
public:
    virtual void Destroy() = 0;
    virtual Pelagrin::Ref<IQtePlayer> Player() const = 0;
    virtual void SetPlayer(Pelagrin::Ref<IQtePlayer> player) = 0;
};

class IQteFactory : public virtual Pelagrin::Object {
public:
    virtual Pelagrin::Task<> LoadAssets(std::vector<Pelagrin::Handle<IQteSubscriber>> subscribers) = 0;
    virtual void UnloadAssets(const std::vector<Pelagrin::Handle<IQteSubscriber>>& subscribers) = 0;
    virtual Pelagrin::Ref<IQtePlayer> Build(const QTEComponent* component) = 0;
    virtual Pelagrin::Ref<IQtePlayer> Build(Pelagrin::Ref<QTEDefinition> definition) = 0;
};

class QteFactory final : public IQteFactory {
public:
    explicit QteFactory(std::vector<Pelagrin::Ref<IProgressTrackerFactory>> factories);

    Pelagrin::Task<> LoadAssets(std::vector<Pelagrin::Handle<IQteSubscriber>> subscribers) override;
    void UnloadAssets(const std::vector<Pelagrin::Handle<IQteSubscriber>>& subscribers) override;
    Pelagrin::Ref<IQtePlayer> Build(const QTEComponent* component) override;
    Pelagrin::Ref<IQtePlayer> Build(Pelagrin::Ref<QTEDefinition> definition) override;
    /// Whether a tracker plays settings of exactly that class.
    bool Tracks(Pelagrin::TypeId settingsType) const { return _progressTrackerFactories.contains(settingsType); }

private:
    std::map<Pelagrin::TypeId, Pelagrin::Ref<IProgressTrackerFactory>> _progressTrackerFactories;
};

/// Binds the factory and one factory of each tracker in the local container.
struct QteInstaller {
    static void Install(Pelagrin::Container& container);
};

}
