#pragma once

#include "kits/qte/qte.h"
#include "kits/storyteller/pages/story_gameplay.h"
#include "runtime/inject.h"

namespace Pelagrin::Game {
class IStoryHelperService;
}

namespace Pelagrin::Game::Features::Story {

class IStoryViewFactory;
class StoryViews;

/// Where the story goes when a signal of the event fires.
struct AlternativeExit {
    std::string m_signal;
    std::string m_page;

    FIELDS(m_signal, m_page);
};

/// A quick-time event of the scene: the story goes on when it completes, or where the first exit that fires leads.
class QTEPageData final : public Vantrel::Storyteller::PageData {
public:
    Handle<Vantrel::Qte::QTEComponent> m_qte;
    std::string m_nextPage;
    std::vector<AlternativeExit> m_exits;

    Handle<Vantrel::Qte::QTEComponent> QTE() const { return m_qte; }
    Ref<PageData> NextPage() const { return Follow(m_nextPage); }
    const std::vector<AlternativeExit>& Exits() const { return m_exits; }
    std::vector<std::string> Links() const override;
    std::string FallbackLink() const override { return m_nextPage; }

    FIELDS_AFTER(PageData, m_qte, m_nextPage, m_exits);
};

class QTEGameplay final : public Vantrel::Storyteller::IPageGameplay<QTEPageData> {
public:
    QTEGameplay(Ref<Vantrel::Qte::IQteFactory> qteFactory, Ref<StoryViews> viewFactory,
                Ref<IStoryHelperService> storyHelperService)
        : _qteFactory(std::move(qteFactory)), _viewFactory(std::move(viewFactory)),
          _storyHelperService(std::move(storyHelperService)) {}

    /// With a source that completes once the event has played to its end.
    Event<CompletionSource<>*> QTEStarted;

    Task<Vantrel::Storyteller::GameplayResult> Play(Ref<QTEPageData> page, bool skip, CancellationToken ct) override;
    /// Completes with the page of the first exit whose signal fires, and exits the event then.
    static Task<Ref<Vantrel::Storyteller::PageData>> RegisterAlternativeExits(Ref<QTEPageData> page,
                                                                              Ref<Vantrel::Qte::IQtePlayer> player);

private:
    Ref<Vantrel::Qte::IQteFactory> _qteFactory;
    Ref<StoryViews> _viewFactory;
    Ref<IStoryHelperService> _storyHelperService;
};

}
