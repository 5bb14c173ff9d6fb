/*
 * Runs a quick-time event by turning a tracker's progress into signals and calling whoever
 * subscribed to them. The factory picks the tracker by the class of the settings, and a player
 * built from a component has its subscribers attached before it is handed out. In each frame the
 * player's loop gives the progress to the trigger manager, which compares it with the last value
 * and fires the signals of the intervals entered or left. Both work on one QteState, which holds
 * callbacks, mutes and entry flags, while the shared definition is only read.
 */
#include "kits/qte/qte.h"

#include "kits/qte/reactions.h"
#include "kits/qte/trackers.h"
#include "runtime/container.h"
#include "runtime/format.h"
#include "runtime/loop.h"
#include "runtime/type_registry.h"

namespace Vantrel::Qte {

using namespace Pelagrin;

REGISTER_TYPE(QTEDefinition);
REGISTER_TYPE(QTEComponent);

size_t QTEDefinition::GetSignalsCount() const {
    size_t count = 0;
    for (const IntervalDefinition& interval : m_intervals)
        count += interval.m_signals.size();
    return count;
}

// The pointers lead into m_intervals, so they hold only while that vector is left unchanged.
// Overlapping intervals come in the order of the definition.
std::vector<const IntervalDefinition*> QTEDefinition::GetIntervals(float t) const {
    std::vector<const IntervalDefinition*> intervals;
    for (const IntervalDefinition& interval : m_intervals)
        if (interval.Intersects(t))
            intervals.push_back(&interval);
    return intervals;
}

// Intervals that hold the first value but not the second, so the order of the arguments picks the
// direction. For bounds 0.2 to 0.5, a move from 0.1 to 0.3 is found by (0.3, 0.1) as an entry, and
// by (0.1, 0.3) not at all.
std::vector<const IntervalDefinition*> QTEDefinition::GetIntervals(float inside, float outside) const {
    std::vector<const IntervalDefinition*> intervals;
    for (const IntervalDefinition& interval : m_intervals)
        if (interval.Intersects(inside) && !interval.Intersects(outside))
            intervals.push_back(&interval);
    return intervals;
}

std::vector<const SignalDefinition*> QTEDefinition::GetSignals(float t) const {
    std::vector<const SignalDefinition*> signals;
    for (const IntervalDefinition* interval : GetIntervals(t))
        for (const SignalDefinition& signal : interval->m_signals)
            signals.push_back(&signal);
    return signals;
}

bool QTEDefinition::HasSignal(const std::string& id) const {
    for (const IntervalDefinition& interval : m_intervals)
        for (const SignalDefinition& signal : interval.m_signals)
            if (signal.m_id == id)
                return true;
    return false;
}

void SignalState::Invoke() const {
    if (Muted)
        return;
    // A callback may subscribe more; those hear the next firing.
    const std::vector<std::function<void()>> callbacks = Callback;
    for (const std::function<void()>& callback : callbacks)
        callback();
}

void QteState::Invoke(const std::string& id) {
    // Works on a copy, so a callback that mutes or subscribes to this signal changes only later
    // firings. An id without subscribers gets an empty state and calls nothing.
    const SignalState state = GetSignalState(id);
    state.Invoke();
}

// Marking these intervals as entered makes a later return to them fire IntervalEnteredAgain, not
// IntervalEnteredFirst. Exited stays untouched, so leaving them still counts as a first exit.
void TriggerManager::EnterSilent(float progress) {
    _currentProgress = progress;
    for (const IntervalDefinition* interval : _definition->GetIntervals(progress))
        _state.GetIntervalState(interval->m_id).Entered = true;
}

void TriggerManager::Fire(const IntervalDefinition& interval, SignalTrigger trigger) {
    for (const SignalDefinition& signal : interval.m_signals)
        if (signal.m_trigger == trigger)
            _state.Invoke(signal.m_id);
}

void TriggerManager::TriggerOnCurrent(SignalTrigger trigger) {
    for (const IntervalDefinition* interval : _definition->GetIntervals(_currentProgress))
        Fire(*interval, trigger);
}

// Idle has no signals of its own. A turn from rising to falling therefore fires ProgressEnded and
// then RegressStarted, while a stop fires only the ended signal.
void TriggerManager::FireDynamics(ProgressDynamics dynamics, bool started) {
    if (dynamics == ProgressDynamics::Idle)
        return;
    const bool rising = dynamics == ProgressDynamics::Progressing;
    TriggerOnCurrent(started ? (rising ? SignalTrigger::ProgressStarted : SignalTrigger::RegressStarted)
                             : (rising ? SignalTrigger::ProgressEnded : SignalTrigger::RegressEnded));
}

void TriggerManager::UpdateCurrentTime(float progress) {
    const float previous = _currentProgress;
    const ProgressDynamics previousDynamics = _currentDynamics;
    _currentDynamics = progress > previous   ? ProgressDynamics::Progressing
                       : progress < previous ? ProgressDynamics::Regressing
                                             : ProgressDynamics::Idle;
    // Stored before anything fires, because TriggerOnCurrent reads it: the started and ended
    // signals go to the intervals that hold the new progress, not the old one.
    _currentProgress = progress;
    // Exits come before entries, so a step from one interval into another closes the first before
    // it opens the second.
    for (const IntervalDefinition* interval : _definition->GetIntervals(previous, progress)) {
        IntervalState& state = _state.GetIntervalState(interval->m_id);
        const bool again = state.Exited;
        // The flag is set before the signals fire, so callbacks run with the state already up to
        // date. The First or Again signal goes out ahead of the general one.
        state.Exited = true;
        Fire(*interval, again ? SignalTrigger::IntervalExitedAgain : SignalTrigger::IntervalExitedFirst);
        Fire(*interval, SignalTrigger::IntervalExited);
    }
    for (const IntervalDefinition* interval : _definition->GetIntervals(progress, previous)) {
        IntervalState& state = _state.GetIntervalState(interval->m_id);
        const bool again = state.Entered;
        state.Entered = true;
        Fire(*interval, again ? SignalTrigger::IntervalEnteredAgain : SignalTrigger::IntervalEnteredFirst);
        Fire(*interval, SignalTrigger::IntervalEntered);
    }
    if (previousDynamics != _currentDynamics) {
        FireDynamics(previousDynamics, false);
        FireDynamics(_currentDynamics, true);
    }
}

// The trigger manager keeps a reference to _state and copies _definition, so both members must
// stay declared before _triggers.
QtePlayer::QtePlayer(Ref<QTEDefinition> definition, Ref<IProgressTracker> tracker)
    : _definition(std::move(definition)), _triggers(_definition, _state), _tracker(std::move(tracker)) {
    _tracker->SignalTriggered.Subscribe(this, [this](const std::string& id) { _state.Invoke(id); });
}

Task<> QtePlayer::Play(CancellationToken token) {
    _internalCancel.emplace(token);
    // The simulation and the trigger loop get the same linked token, so either the caller's token
    // or Exit cancels both.
    const CancellationToken linked = _internalCancel->Token();
    Task<> simulation = _tracker->Simulate(linked);
    try {
        co_await TriggerLoop(linked);
    } catch (const OperationCancelled&) {
        // Both ways of stopping arrive here as the same exception. If the caller's token was
        // cancelled, it is thrown on; after Exit, Play ends normally, without Complete.
        token.ThrowIfCancelled();
        // Exited: not an error.
    }
}

// Progress is read afresh after WillUpdate, since its subscribers may set it. An event that
// already stands at 1 skips the loop and raises Complete at once.
Task<> QtePlayer::TriggerLoop(CancellationToken token) {
    _triggers.EnterSilent(Progress());
    while (Progress() < 1) {
        WillUpdate.Invoke();
        _triggers.UpdateCurrentTime(Progress());
        Updated.Invoke();
        co_await NextFrame(token);
    }
    Complete.Invoke();
}

// Dropping the source makes a second Exit, or one before Play, do nothing.
void QtePlayer::Exit() {
    if (_internalCancel)
        _internalCancel->Cancel();
    _internalCancel.reset();
}

void QtePlayer::Subscribe(const std::string& signalId, std::function<void()> callback) {
    _state.GetSignalState(signalId).Callback.push_back(std::move(callback));
}

// Signals fire before the tracker hears the press, and they go by the progress of the last trigger
// step, not by what the press will change.
void QtePlayer::InputPressed() {
    _triggers.TriggerOnCurrent(SignalTrigger::InputPressed);
    _tracker->InputPressed();
}

void QtePlayer::InputReleased() {
    _triggers.TriggerOnCurrent(SignalTrigger::InputReleased);
    _tracker->InputReleased();
}

std::vector<Handle<IQteSubscriber>> QTEComponent::Subscribers() const {
    return GetNode().GetComponents<IQteSubscriber>();
}

QteFactory::QteFactory(std::vector<Ref<IProgressTrackerFactory>> factories) {
    for (Ref<IProgressTrackerFactory>& factory : factories) {
        // Read before the move below, which leaves the factory reference empty. Two factories for
        // one settings class are refused, as the class alone selects the tracker.
        const TypeId type = factory->SettingsType();
        if (!_progressTrackerFactories.emplace(type, std::move(factory)).second)
            throw std::invalid_argument(Format("Two trackers follow {0}", type.FullName()));
    }
}

// The list is taken by value so that it lives in the coroutine while the loads are awaited
// together.
Task<> QteFactory::LoadAssets(std::vector<Handle<IQteSubscriber>> subscribers) {
    std::vector<Task<>> loads;
    for (const Handle<IQteSubscriber>& subscriber : subscribers)
        if (auto* preloader = dynamic_cast<IAssetPreloader*>(subscriber.Get()))
            loads.push_back(preloader->PreloadAssets());
    co_await WhenAll(std::move(loads));
}

void QteFactory::UnloadAssets(const std::vector<Handle<IQteSubscriber>>& subscribers) {
    for (const Handle<IQteSubscriber>& subscriber : subscribers)
        if (subscriber)
            if (auto* preloader = dynamic_cast<IAssetPreloader*>(subscriber.Get()))
                preloader->UnloadAssets();
}

Ref<IQtePlayer> QteFactory::Build(const QTEComponent* component) {
    if (!component)
        throw std::invalid_argument("No QTE component is passed. Check your serialized fields and references.");
    Ref<IQtePlayer> player = Build(component->Definition());
    for (const Handle<IQteSubscriber>& subscriber : component->Subscribers())
        subscriber->Subscribe(player);
    return player;
}

Ref<IQtePlayer> QteFactory::Build(Ref<QTEDefinition> definition) {
    if (!definition || !definition->Settings())
        throw std::invalid_argument("The quick-time event has no progress settings");
    // Being a reference, it makes typeid give the object's real class. The lookup is exact:
    // settings derived from a known class need a factory of their own, or out_of_range is thrown.
    const ProgressSettings& settings = *definition->Settings();
    const TypeId settingsType = TypeId::Of(typeid(settings));
    const auto found = _progressTrackerFactories.find(settingsType);
    if (found == _progressTrackerFactories.end())
        throw std::out_of_range(Format("No tracker follows {0}", settingsType.FullName()));
    return Make<QtePlayer>(definition, found->second->Build(definition->Settings()));
}

void QteInstaller::Install(Container& container) {
    container.Bind<LinearProgressTracker::LinearProgressTrackerFactory>().As<IProgressTrackerFactory>();
    container.Bind<SmoothProgressTracker::SmoothProgressTrackerFactory>().As<IProgressTrackerFactory>();
    container.Bind<CooldownProgressTracker::Factory>().As<IProgressTrackerFactory>();
    // The factory gets whatever is bound as IProgressTrackerFactory, so a new tracker needs a
    // binding here. The lambda refers to the container, which must outlive it.
    container
        .BindFactory<QteFactory>(
            [&container] { return Make<QteFactory>(container.ResolveAll<IProgressTrackerFactory>()); })
        .As<IQteFactory, QteFactory>();
}

}
