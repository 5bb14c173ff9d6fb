/*
 * Runs a cutscene page on a timeline director and lets the caller await its end. Starting a page
 * stops the cutscene before it, plays the new one and then returns the page that follows. While it
 * plays, markers on the timeline reach the cutscene as notifications, which it offers to the
 * shared listeners; one of these skips the rest.
 */
#include "kits/storyteller/pages/cutscene.h"
#include "runtime/format.h"

#include "engine/timeline/playable_graph.h"
#include "runtime/type_registry.h"

namespace Vantrel::Storyteller::Cutscene {

using namespace Pelagrin;

REGISTER_TYPE(SkipMarker);
REGISTER_TYPE(CutscenePageData);

Cutscene::Cutscene(Handle<PlayableDirector> director, Ref<CutsceneListeners> listeners)
    : _listeners(std::move(listeners)), _director(std::move(director)) {
    if (!_director)
        throw std::invalid_argument("A cutscene needs a director");
    // The graph must exist before its handle is taken, since Play registers for notifications on
    // its outputs.
    if (!_director->HasGraph())
        _director->RebuildGraph();
    _graph = Handle<PlayableGraph>(&_director->Graph());
    _timeline = _director->GetTimeline();
    _directorDestroy = _director->DestroyToken();
}

// Outside Play there is no source, and the caller gets a default token.
CancellationToken Cutscene::Token() const {
    return _cancellationSource ? _cancellationSource->Token() : CancellationToken();
}

Task<> Cutscene::Play(CancellationToken ct) {
    _cancellationSource.emplace(_directorDestroy);
    if (_graph) {
        for (const Ref<PlayableOutput>& output : _graph->Outputs())
            output->AddReceiver(Handle<INotificationReceiver>(this));
    }
    // Subscribed before the director starts, so that even an immediate stop completes the task.
    Subscription stopped = _director->OnStopped.Subscribe(this, [this] { _task.TrySet(); });
    _director->Play();
    try {
        co_await WithCancellation(_task.GetTask(), ct);
    } catch (const OperationCancelled&) {
        // Cancelling stops the director and is not passed on, so the awaiting caller carries on as
        // after a normal end.
        Stop();
    }
    stopped.Dispose();
    // Work bound to Token is cancelled however the cutscene ended; the source must still exist for
    // that, so the reset comes after.
    _cancellationSource->Cancel();
    _cancellationSource.reset();
}

Task<> Cutscene::Evaluate() {
    if (_director) {
        // Jumps to the last moment and applies it, so the scene takes its final state without
        // playing.
        _director->SetTime(_director->Duration());
        _director->Evaluate();
    }
    return {};
}

// With false, only the waiting ends and the director plays on; with true, the director's stop
// event ends the waiting.
void Cutscene::Skip(bool stopDirector) {
    if (stopDirector)
        Stop();
    else
        _task.TrySet();
}

void Cutscene::Stop() {
    if (_director)
        _director->Stop();
}

void Cutscene::Pause() {
    if (!_graph || !_graph->IsValid())
        return;
    for (const Ref<Playable>& root : _graph->Roots())
        root->Pause();
}

void Cutscene::Resume() {
    if (!_graph || !_graph->IsValid())
        return;
    for (const Ref<Playable>& root : _graph->Roots())
        root->Play();
}

void Cutscene::OnNotify(Playable&, INotification& notification, Object* context) {
    const Ref<CutsceneListeners> listeners = _listeners;
    // Goes through a copy, so a listener may change the collection while it is being notified.
    for (const Ref<ICutsceneListener>& listener : std::vector(listeners->Items))
        if (listener->CanHandle(notification))
            listener->OnNotification(notification, *this, context);
}

void SkipListener::OnNotification(SkipMarker&, ICutscene& cutscene, Object*) {
    cutscene.Skip(true);
}

Ref<Cutscene> CutsceneGameplay::StartNewCutscene(const CutscenePageData& page) {
    if (_currentCutscene)
        _currentCutscene->Stop();
    _currentCutscene = Make<Cutscene>(page.Director(), _listenerCollection);
    return _currentCutscene;
}

Task<GameplayResult> CutsceneGameplay::Play(Ref<CutscenePageData> page, bool, CancellationToken ct) {
    // This reference keeps the cutscene alive across the wait, even if another start replaces the
    // current one meanwhile.
    const Ref<Cutscene> cutscene = StartNewCutscene(*page);
    co_await cutscene->Play(ct);
    co_return GameplayResult{page->NextPageData()};
}

}
