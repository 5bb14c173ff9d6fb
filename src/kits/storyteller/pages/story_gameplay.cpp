/*
 * Walks a story as a chain of pages: a gameplay plays the current page and answers the next one,
 * until none is left. Pages hold ids rather than pointers, so Link must give them their story
 * before Follow can resolve an id; Play does this first. PlayPage picks the gameplay by the page's
 * exact type and raises the page events around it. The current page is shared state, which a
 * cancelled play clears before the exception leaves. Problems checks the same links without
 * playing anything.
 */
#include "kits/storyteller/pages/story_gameplay.h"
#include "runtime/format.h"

#include "core/logging/log.h"
#include "runtime/type_registry.h"

#include <functional>
#include <set>
#include <stdexcept>

namespace Vantrel::Storyteller {

using namespace Pelagrin;

REGISTER_TYPE(StoryData);

// A page that was never linked has no story and answers null without a log line, just like an
// empty id. A log line therefore means a link that is really broken.
Ref<PageData> PageData::Follow(const std::string& id) const {
    if (id.empty() || !_story)
        return nullptr;
    Ref<PageData> page = _story->Find(id);
    if (!page)
        Log::Story::Error("The page \"{0}\" leads to \"{1}\", which the story lacks", m_id, id);
    return page;
}

Ref<PageData> StoryData::StartingPage() const {
    return Find(m_startingPage);
}

// Empty slots are passed over, and with a duplicate id the earlier page wins.
Ref<PageData> StoryData::Find(const std::string& id) const {
    for (const Ref<PageData>& page : m_pages)
        if (page && page->m_id == id)
            return page;
    return nullptr;
}

// The back pointer is raw and does not keep the story alive. A page put into two stories follows
// the one that linked it last.
void StoryData::Link() const {
    for (const Ref<PageData>& page : m_pages)
        if (page)
            page->_story = this;
}

std::vector<std::string> StoryData::Problems() const {
    std::vector<std::string> problems;
    std::set<std::string> ids;
    for (size_t index = 0; index < m_pages.size(); ++index) {
        const Ref<PageData>& page = m_pages[index];
        if (!page) {
            problems.push_back(Format("page {0} is empty", index));
            continue;
        }
        if (page->m_id.empty())
            problems.push_back(Format("page {0} has no id", index));
        else if (!ids.insert(page->m_id).second)
            problems.push_back(Format("page {0}: the id \"{1}\" is used twice", index, page->m_id));
        for (const std::string& link : page->Links())
            if (!link.empty() && !Find(link))
                problems.push_back(Format("page \"{0}\" leads to \"{1}\", which the story lacks", page->m_id, link));
    }
    if (!m_startingPage.empty() && !Find(m_startingPage))
        problems.push_back(Format("the starting page \"{0}\" is not in the story", m_startingPage));

    // A walk that comes back to a page it has passed never ends.
    std::map<std::string, int> marks;
    // Depth-first walk with marks by id: 0 is unseen, 1 is on the current path, 2 is finished.
    // With A to B to A, A still has mark 1 when B links to it, so a loop is reported. With A to B
    // and C, which both lead to D, D has mark 2 at the second visit and nothing is reported.
    std::function<void(const PageData&)> visit = [&](const PageData& page) {
        marks[page.m_id] = 1;
        for (const std::string& link : page.Links()) {
            const Ref<PageData> next = link.empty() ? nullptr : Find(link);
            if (!next)
                continue;
            if (marks[next->m_id] == 1)
                problems.push_back(Format("page \"{0}\" leads back to \"{1}\": the story loops", page.m_id, link));
            else if (marks[next->m_id] == 0)
                visit(*next);
        }
        marks[page.m_id] = 2;
    };
    for (const Ref<PageData>& page : m_pages)
        if (page && !page->m_id.empty() && marks[page->m_id] == 0)
            visit(*page);
    return problems;
}

void StoryGameplay::Add(TypeId type, Ref<INonGenericGameplay> gameplay) {
    if (!_allGamePlays.emplace(type, std::move(gameplay)).second)
        throw std::invalid_argument(Format("A gameplay for {0} is registered already", type.FullName()));
}

Ref<StoryGameplay::INonGenericGameplay> StoryGameplay::FindGameplayFor(const PageData& page) const {
    const auto found = _allGamePlays.find(TypeId::Of(typeid(page)));
    if (found == _allGamePlays.end())
        throw std::out_of_range(Format("Not found gameplay for {0}", TypeId::Of(typeid(page)).FullName()));
    return found->second;
}

Task<GameplayResult> StoryGameplay::PlayPage(Ref<PageData> page, bool skip, CancellationToken ct) {
    // The lookup stands outside the try, so a page type without a gameplay ends the whole play
    // before PageStarted is raised.
    const Ref<INonGenericGameplay> gameplay = FindGameplayFor(*page);
    PageStarted.Invoke(*page);
    GameplayResult result;
    try {
        result = co_await gameplay->Play(page, skip, ct);
    } catch (const OperationCancelled&) {
        // Cancellation is not a failed page: it leaves without a fallback and without
        // PageComplete.
        throw;
    } catch (const std::exception& failure) {
        // A page that cannot play is passed over, so that the stage goes on.
        Log::Story::Error(Format("The page \"{0}\" failed and is skipped: {1}", page->m_id, failure.what()));
        result.nextPageData = page->Follow(page->FallbackLink());
    }
    PageComplete.Invoke(*page);
    co_return result;
}

void StoryGameplay::EndIfCancelled(const CancellationToken& ct) {
    if (!ct.IsCancelled())
        return;
    _currentPage = nullptr;
    ct.ThrowIfCancelled();
}

// A cancelled play throws out of the loop, so StoryEnded is not raised for it. With no page to
// start from, StoryStarted is followed directly by StoryEnded.
Task<> StoryGameplay::Play(Ref<StoryData> story, Ref<PageData> startingPage, bool skip, CancellationToken ct) {
    story->Link();
    StoryStarted.Invoke();
    _currentPage = startingPage ? startingPage : story->StartingPage();
    std::set<const PageData*> played;
    while (_currentPage) {
        EndIfCancelled(ct);
        if (!played.insert(_currentPage.Get()).second) {
            Log::Story::Error(Format("The story comes back to the page \"{0}\" and ends there", _currentPage->m_id));
            break;
        }
        GameplayResult result;
        try {
            result = co_await PlayPage(_currentPage, skip, ct);
        } catch (const OperationCancelled&) {
            _currentPage = nullptr;
            throw;
        }
        // A page stopped by a skip or a leave answers its next page, which never starts.
        EndIfCancelled(ct);
        _currentPage = result.nextPageData;
    }
    StoryEnded.Invoke();
}

}
