#pragma once

#include "core/views/title_view.h"
#include "engine/assets/timeline_references.h"
#include "engine/timeline/playable_director.h"
#include "kits/building/reactions.h"
#include "runtime/inject.h"

namespace Vantrel::Building {
class IStoryQuestProgressProvider;
}

namespace Pelagrin::Game::Features::ProgressSystem {
class IStoryRoadmapProgressProvider;
class IStoryChapterProgressProvider;
}

namespace Pelagrin::Game::Features::Story {

class IStoryViewFactory;

/// Makes the chapter of the quest in play the story's current chapter.
class ChapterBegin final : public Vantrel::Building::IReactionPayload {
    FIELDS();
};

/// Marks a chapter's end for the designer; nothing plays it.
class ChapterEnd final : public Vantrel::Building::IReactionPayload {
    FIELDS();
};

/// Plays a timeline director of the scene.
class PlayableReaction final : public Vantrel::Building::IReactionPayload {
public:
    const Handle<PlayableDirector>& Director() const { return m_director; }
    void SetDirector(Handle<PlayableDirector> director) { m_director = std::move(director); }

private:
    Handle<PlayableDirector> m_director;
    FIELDS(m_director);
};

/// Plays a timeline whose content loads on demand, then stores the scene as the timeline left it.
class PlayableWrapperReaction final : public Vantrel::Building::IReactionPayload {
public:
    const Handle<TimelineReferenceManager>& PlayableWrapper() const { return m_playableWrapper; }
    void SetPlayableWrapper(Handle<TimelineReferenceManager> wrapper) { m_playableWrapper = std::move(wrapper); }

private:
    Handle<TimelineReferenceManager> m_playableWrapper;
    FIELDS(m_playableWrapper);
};

/// Shows a title card, such as a chapter's, and waits until it closes.
class TitleReaction final : public Vantrel::Building::IReactionPayload {
public:
    Vantrel::Building::RewindBehaviour RewindBehaviour() const override {
        return Vantrel::Building::RewindBehaviour::SkipDisposesOnPlay;
    }
    const Ref<Core::ViewSystem::ITitleMessage>& Message() const { return m_message; }

private:
    Ref<Core::ViewSystem::ITitleMessage> m_message;
    FIELDS(m_message);
};

class ChapterBeginAnimation final : public Vantrel::Building::ReactionAnimatorBase<ChapterBegin> {
protected:
    /// A quest that was never saved has no id yet: the active stage's id stands in, as it is the quest's.
    Task<> Animate(Ref<ChapterBegin> reaction, CancellationToken token) override;
    void SetState(Ref<ChapterBegin>, bool) override {}

private:
    Inject<ProgressSystem::IStoryRoadmapProgressProvider> _roadmapProgress;
    Inject<Vantrel::Building::IStoryQuestProgressProvider> _questProgress;
    Inject<ProgressSystem::IStoryChapterProgressProvider> _chapterProgress;
};

class PlayableReactionAnimator final : public Vantrel::Building::ReactionAnimatorBase<PlayableReaction> {
public:
    /// Sets the director between its start (0) and its end (1), and stops it.
    static void Sample(Handle<PlayableDirector> director, float normalizedTime);
    /// Plays the director to its end; the token ends the wait, not the timeline.
    static Task<> PlayToEnd(Handle<PlayableDirector> director, CancellationToken token);

protected:
    Task<> Animate(Ref<PlayableReaction> reaction, CancellationToken token) override;
    void SetState(Ref<PlayableReaction> reaction, bool passed) override;
};

class PlayableWrapperReactionAnimation final : public Vantrel::Building::ReactionAnimatorBase<PlayableWrapperReaction> {
protected:
    Task<> Animate(Ref<PlayableWrapperReaction> reaction, CancellationToken token) override;
    void SetState(Ref<PlayableWrapperReaction>, bool) override {}
    /// A passed timeline leaves its objects as its end does, and the scene is stored so.
    Task<> InitializeReaction(Ref<Vantrel::TellAgain::IRestoreService> restoreService,
                              Ref<PlayableWrapperReaction> reaction, bool passed) override;

private:
    Inject<Vantrel::TellAgain::IRestoreService> _restoreService;
};

class TitleReactionAnimator final : public Vantrel::Building::ReactionAnimatorBase<TitleReaction> {
protected:
    Task<> Animate(Ref<TitleReaction> reaction, CancellationToken token) override;
    void SetState(Ref<TitleReaction>, bool) override {}

private:
    // The view factory is asked for only when a title plays.
    InjectLazy<IStoryViewFactory> _viewFactory;
};

}
