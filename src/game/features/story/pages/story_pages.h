/*
 * Declares the data of three page kinds, the gameplay that plays each, and the store for a story's
 * starting page. A page keeps the id of its next page and looks the page up when asked, while the
 * gameplay classes hold the services and do the work in Play. The cutscene and checkpoint gameplay
 * share the idea of an optional restore service, and the title gameplay gets its view from the
 * story's views.
 */
#pragma once

#include "core/views/title_view.h"
#include "engine/assets/timeline_references.h"
#include "kits/storyteller/pages/cutscene.h"
#include "kits/tell_again/restore_service.h"

namespace Pelagrin::Game::Features::Story {

class IStoryViewFactory;
class StoryViews;

using Vantrel::Storyteller::GameplayResult;
using Vantrel::Storyteller::IPageGameplay;
using Vantrel::Storyteller::PageData;

/// A timeline whose asset and objects load when the page starts and unload when it ends.
class AddressableCutsceneData final : public PageData {
public:
    // A Handle that may be empty; the gameplay throws an error with the page's id in that case,
    // before anything is loaded.
    Handle<TimelineReferenceManager> m_timelineReferenceManager;
    std::string m_nextPage;

    Handle<TimelineReferenceManager> AddressableTimeline() const { return m_timelineReferenceManager; }
    // Resolved by id on each call, so the data holds no reference to another page and pages can
    // link in a circle without keeping each other alive.
    Ref<PageData> NextPageData() const { return Follow(m_nextPage); }
    // Has to name each page that this one can lead to. A new way out needs an entry here as well
    // as a field.
    std::vector<std::string> Links() const override { return {m_nextPage}; }
    std::string FallbackLink() const override { return m_nextPage; }

    FIELDS_AFTER(PageData, m_timelineReferenceManager, m_nextPage);
};

/// Stores the scene as it stands and ends the story.
class CheckpointPageData final : public PageData {
public:
    std::string m_nextPage;

    FIELDS_AFTER(PageData, m_nextPage);
};

/// A card, such as a chapter's title, that waits for the player.
class TitlePageData final : public PageData {
public:
    std::string m_nextPage;
    // Held through its interface, and its concrete class selects the view that shows it. A null
    // message makes Play throw.
    Ref<Core::ViewSystem::ITitleMessage> m_message;

    Ref<Core::ViewSystem::ITitleMessage> Message() const { return m_message; }
    Ref<PageData> NextPage() const { return Follow(m_nextPage); }
    std::vector<std::string> Links() const override { return {m_nextPage}; }
    std::string FallbackLink() const override { return m_nextPage; }

    FIELDS_AFTER(PageData, m_nextPage, m_message);
};

// Keeps the current cutscene between plays, so one instance should serve the pages that follow
// each other; a second instance could not stop the first one's cutscene.
class AddressableCutsceneGameplay final : public IPageGameplay<AddressableCutsceneData> {
public:
    AddressableCutsceneGameplay(Ref<Vantrel::Storyteller::Cutscene::CutsceneListeners> listeners,
                                Ref<Vantrel::TellAgain::IRestoreService> restoreService)
        : _listenerCollection(std::move(listeners)), _restoreService(std::move(restoreService)) {}

    Task<GameplayResult> Play(Ref<AddressableCutsceneData> page, bool skip, CancellationToken ct) override;

private:
    Task<> RegularPlay(Ref<AddressableCutsceneData> page, CancellationToken ct);
    Task<> SkippablePlay(Ref<AddressableCutsceneData> page);
    Ref<Vantrel::Storyteller::Cutscene::Cutscene> StartNewCutscene(Handle<PlayableDirector> director);
    Handle<TimelineReferenceManager> Manager(const AddressableCutsceneData& page) const;

    Ref<Vantrel::Storyteller::Cutscene::Cutscene> _currentCutscene;
    Ref<Vantrel::Storyteller::Cutscene::CutsceneListeners> _listenerCollection;
    // May be null, in which case cutscenes play as usual and no scene is stored.
    Ref<Vantrel::TellAgain::IRestoreService> _restoreService;
};

class CheckpointGameplay final : public IPageGameplay<CheckpointPageData> {
public:
    explicit CheckpointGameplay(Ref<Vantrel::TellAgain::IRestoreService> restoreService)
        : _restoreService(std::move(restoreService)) {}

    Task<GameplayResult> Play(Ref<CheckpointPageData> page, bool skip, CancellationToken ct) override;

private:
    Ref<Vantrel::TellAgain::IRestoreService> _restoreService;
};

class TitlePageGameplay final : public IPageGameplay<TitlePageData> {
public:
    explicit TitlePageGameplay(Ref<StoryViews> viewFactory) : _viewFactory(std::move(viewFactory)) {}

    // Fires once for each title that is about to show, before the wait for the player begins.
    Event<> TitleStarted;

    Task<GameplayResult> Play(Ref<TitlePageData> page, bool skip, CancellationToken ct) override;

private:
    Ref<StoryViews> _viewFactory;
};

/// Keeps the page where a story is to begin in a scene's record.
class CheckpointStore {
public:
    // Both methods use this key. Changing it means that starting pages already saved are no longer
    // found.
    static constexpr std::string_view PAGE_KEY = "page";

    static void StoreStartingPage(Vantrel::TellAgain::SaveData& data, const PageData& page);
    // Gives nullopt when the record has no starting page, so the caller must choose where to
    // begin.
    static std::optional<std::string> RestoreStartingPage(const Vantrel::TellAgain::SaveData& data);
};

}
