#pragma once

#include "runtime/cancellation.h"
#include "runtime/event.h"
#include "runtime/fields.h"
#include "runtime/object.h"
#include "runtime/task.h"
#include "runtime/type_name.h"

#include <map>
#include <string>
#include <vector>

namespace Vantrel::Storyteller {

class StoryData;

/// One page of a story: a cutscene, a title, a quick-time event, a checkpoint. Pages name the pages that follow them
/// by id; an empty id ends the story there.
class PageData : public virtual Pelagrin::Object {
public:
    std::string m_id;

    const std::string& ID() const { return m_id; }
    /// The ids of the pages this one may lead to, for the checks of the story's graph.
    virtual std::vector<std::string> Links() const { return {}; }
    /// Where the story goes when this page cannot be played: its ordinary next page.
    virtual std::string FallbackLink() const { return {}; }
    /// The page of the same story with that id; none for an empty id, or for one the story lacks (logged).
    Pelagrin::Ref<PageData> Follow(const std::string& id) const;

    FIELDS(m_id);

private:
    friend class StoryData;
    const StoryData* _story = nullptr;
};

/// A story: its pages and where it begins.
class StoryData final : public Pelagrin::Object {
public:
    std::vector<Pelagrin::Ref<PageData>> m_pages;
    std::string m_startingPage;

    const std::vector<Pelagrin::Ref<PageData>>& Pages() const { return m_pages; }
    Pelagrin::Ref<PageData> StartingPage() const;

    template <class TData>
    void AddPage(Pelagrin::Ref<TData> page) {
        m_pages.push_back(std::move(page));
        Link();
    }
    /// The first page with that id, when it is a TData.
    template <class TData>
    Pelagrin::Ref<TData> GetData(const std::string& id) const {
        return Find(id).template As<TData>();
    }
    template <class TData>
    std::vector<Pelagrin::Ref<TData>> PagesOfType() const {
        std::vector<Pelagrin::Ref<TData>> pages;
        for (const Pelagrin::Ref<PageData>& page : m_pages)
            if (auto typed = page.As<TData>())
                pages.push_back(std::move(typed));
        return pages;
    }
    Pelagrin::Ref<PageData> Find(const std::string& id) const;
    /// Lets the pages follow their links; the page engine calls it before a play.
    void Link() const;
    /// What is wrong with the graph: a page without an id or with one used twice, a link to no page, a loop, a
    /// starting page the story lacks. Each names the page.
    std::vector<std::string> Problems() const;

    FIELDS(m_pages, m_startingPage);
};

/// What a page's play answers: the page to play next, or none to end the story.
struct GameplayResult {
    Pelagrin::Ref<PageData> nextPageData;
};

/// Plays one kind of page.
template <class TPage>
class IPageGameplay : public virtual Pelagrin::Object {
public:
    virtual Pelagrin::Task<GameplayResult> Play(Pelagrin::Ref<TPage> page, bool skip,
                                                Pelagrin::CancellationToken ct) = 0;
};

class IStoryGameplay : public virtual Pelagrin::Object {
public:
    Pelagrin::Event<> StoryEnded;
    Pelagrin::Event<> StoryStarted;
    Pelagrin::Event<PageData&> PageStarted;
    Pelagrin::Event<PageData&> PageComplete;

    virtual Pelagrin::Ref<PageData> CurrentPage() const = 0;
    /// Walks the story from `startingPage` (none: the story's own) until a page answers no next page. No page starts
    /// once `ct` is cancelled; the play then ends as cancelled.
    virtual Pelagrin::Task<> Play(Pelagrin::Ref<StoryData> story, Pelagrin::Ref<PageData> startingPage, bool skip,
                                  Pelagrin::CancellationToken ct) = 0;
};

/// The page engine: it dispatches each page to the gameplay registered for the page's exact type.
class StoryGameplay final : public IStoryGameplay {
public:
    template <class TPage>
    void AddPageGameplay(Pelagrin::Ref<IPageGameplay<TPage>> gameplay) {
        Add(Pelagrin::TypeId::Of<TPage>(), Pelagrin::Make<GameplayAdapter<TPage>>(std::move(gameplay)));
    }
    /// Whether a gameplay plays pages of exactly that type.
    bool Plays(Pelagrin::TypeId pageType) const { return _allGamePlays.contains(pageType); }

    Pelagrin::Ref<PageData> CurrentPage() const override { return _currentPage; }
    Pelagrin::Task<> Play(Pelagrin::Ref<StoryData> story, Pelagrin::Ref<PageData> startingPage, bool skip,
                          Pelagrin::CancellationToken ct) override;

    class INonGenericGameplay : public virtual Pelagrin::Object {
    public:
        virtual Pelagrin::Task<GameplayResult> Play(Pelagrin::Ref<PageData> page, bool skip,
                                                    Pelagrin::CancellationToken ct) = 0;
    };

private:
    template <class TPage>
    class GameplayAdapter final : public INonGenericGameplay {
    public:
        explicit GameplayAdapter(Pelagrin::Ref<IPageGameplay<TPage>> gameplay) : _gameplay(std::move(gameplay)) {}
        Pelagrin::Task<GameplayResult> Play(Pelagrin::Ref<PageData> page, bool skip,
                                            Pelagrin::CancellationToken ct) override {
            return _gameplay->Play(page.template As<TPage>(), skip, std::move(ct));
        }

    private:
        Pelagrin::Ref<IPageGameplay<TPage>> _gameplay;
    };

    void Add(Pelagrin::TypeId type, Pelagrin::Ref<INonGenericGameplay> gameplay);
    Pelagrin::Ref<INonGenericGameplay> FindGameplayFor(const PageData& page) const;
    Pelagrin::Task<GameplayResult> PlayPage(Pelagrin::Ref<PageData> page, bool skip, Pelagrin::CancellationToken ct);
    /// A walk that is skipped or left starts no page more, and has none in play.
    void EndIfCancelled(const Pelagrin::CancellationToken& ct);

    std::map<Pelagrin::TypeId, Pelagrin::Ref<INonGenericGameplay>> _allGamePlays;
    Pelagrin::Ref<PageData> _currentPage;
};

}
