#pragma once

#include "engine/timeline/playable_director.h"
#include "engine/timeline/timeline_marker.h"
#include "kits/storyteller/pages/story_gameplay.h"

namespace Vantrel::Storyteller::Cutscene {

class ICutscene;

/// Hears the notifications of every cutscene that the story plays: skip markers, vibrations, reading pauses, lines.
class ICutsceneListener : public virtual Pelagrin::Object {
public:
    /// Whether the notification is of the listener's kind, or of one derived from it.
    virtual bool CanHandle(const Pelagrin::INotification& notification) const = 0;
    virtual void OnNotification(Pelagrin::INotification& notification, ICutscene& cutscene,
                                Pelagrin::Object* context) = 0;
};

/// A listener of one kind of notification and of the kinds derived from it.
template <class TNotification>
class CutsceneListenerBase : public ICutsceneListener {
public:
    bool CanHandle(const Pelagrin::INotification& notification) const override {
        return dynamic_cast<const TNotification*>(&notification) != nullptr;
    }
    void OnNotification(Pelagrin::INotification& notification, ICutscene& cutscene,
                        Pelagrin::Object* context) override {
        if (auto* typed = dynamic_cast<TNotification*>(&notification))
            OnNotification(*typed, cutscene, context);
    }

protected:
    virtual void OnNotification(TNotification& notification, ICutscene& cutscene, Pelagrin::Object* context) = 0;
};

/// The listeners that every cutscene shares, one of each kind that the local container binds.
class CutsceneListeners final : public Pelagrin::Object {
public:
    std::vector<Pelagrin::Ref<ICutsceneListener>> Items;
};

class ICutscene : public virtual Pelagrin::Object {
public:
    virtual Pelagrin::Ref<Pelagrin::Timeline> Timeline() const = 0;
    virtual Pelagrin::Handle<Pelagrin::PlayableGraph> Graph() const = 0;
    virtual Pelagrin::Handle<Pelagrin::PlayableDirector> Director() const = 0;
    /// Cancelled when the play ends or the director goes; the empty token while no play runs.
    virtual Pelagrin::CancellationToken Token() const = 0;
    /// With `stopDirector` the director stops, which ends the play; without, the play ends at once and the timeline
    /// runs on in the background until the next cutscene starts.
    virtual void Skip(bool stopDirector) = 0;
    /// Holds the timeline; the play stays open.
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void Stop() = 0;
};

/// One play of a director's timeline, whose notifications go to the shared listeners.
class Cutscene final : public ICutscene, public Pelagrin::INotificationReceiver {
public:
    Cutscene(Pelagrin::Handle<Pelagrin::PlayableDirector> director, Pelagrin::Ref<CutsceneListeners> listeners);

    Pelagrin::Ref<Pelagrin::Timeline> Timeline() const override { return _timeline; }
    Pelagrin::Handle<Pelagrin::PlayableGraph> Graph() const override { return _graph; }
    Pelagrin::Handle<Pelagrin::PlayableDirector> Director() const override { return _director; }
    Pelagrin::CancellationToken Token() const override;

    /// Plays until the director stops, a skip ends it or `ct` is cancelled; a cancellation stops the director and
    /// completes the play normally. A cutscene plays once.
    Pelagrin::Task<> Play(Pelagrin::CancellationToken ct);
    /// Shows the timeline's last frame at once.
    Pelagrin::Task<> Evaluate();
    void Skip(bool stopDirector) override;
    void Pause() override;
    void Resume() override;
    void Stop() override;
    void OnNotify(Pelagrin::Playable& origin, Pelagrin::INotification& notification,
                  Pelagrin::Object* context) override;

private:
    std::optional<Pelagrin::CancellationSource> _cancellationSource;
    Pelagrin::Ref<CutsceneListeners> _listeners;
    Pelagrin::CompletionSource<> _task;
    Pelagrin::Handle<Pelagrin::PlayableDirector> _director;
    Pelagrin::CancellationToken _directorDestroy;
    Pelagrin::Ref<Pelagrin::Timeline> _timeline;
    Pelagrin::Handle<Pelagrin::PlayableGraph> _graph;
};

/// Ends the cutscene that reaches it.
class SkipMarker final : public Pelagrin::TimelineMarker {
public:
    std::string NotificationId() const override { return {}; }
    FIELDS_AFTER(Pelagrin::TimelineMarker);
};

class SkipListener final : public CutsceneListenerBase<SkipMarker> {
protected:
    void OnNotification(SkipMarker& marker, ICutscene& cutscene, Pelagrin::Object* context) override;
};

/// A page that plays a timeline of the scene.
class CutscenePageData final : public PageData {
public:
    Pelagrin::Handle<Pelagrin::PlayableDirector> m_director;
    std::string m_nextPage;

    Pelagrin::Handle<Pelagrin::PlayableDirector> Director() const { return m_director; }
    Pelagrin::Ref<PageData> NextPageData() const { return Follow(m_nextPage); }
    std::vector<std::string> Links() const override { return {m_nextPage}; }
    std::string FallbackLink() const override { return m_nextPage; }

    FIELDS_AFTER(PageData, m_director, m_nextPage);
};

class CutsceneGameplay final : public IPageGameplay<CutscenePageData> {
public:
    explicit CutsceneGameplay(Pelagrin::Ref<CutsceneListeners> listeners) : _listenerCollection(std::move(listeners)) {}

    Pelagrin::Task<GameplayResult> Play(Pelagrin::Ref<CutscenePageData> page, bool skip,
                                        Pelagrin::CancellationToken ct) override;
    Pelagrin::Ref<Cutscene> StartNewCutscene(const CutscenePageData& page);

private:
    Pelagrin::Ref<Cutscene> _currentCutscene;
    Pelagrin::Ref<CutsceneListeners> _listenerCollection;
};

}
