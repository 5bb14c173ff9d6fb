/*
 * Counts the holders of each texture page in one list shared by the whole program, which
 * `PageHold` raises and lowers through its lifetime.
 */
#include "engine/render/page_cache.h"

#include <algorithm>

namespace Pelagrin {

namespace {

struct Entry {
    std::shared_ptr<const Texture> Page;
    int Holders = 0;
};

std::vector<Entry>& Entries() {
    // Never destroyed, so that holds that outlive other statics can still release their pages at
    // exit.
    static auto* entries = new std::vector<Entry>;
    return *entries;
}

std::vector<Entry>::iterator Find(const Texture& page) {
    // Pages are told apart by address, not by content.
    return std::ranges::find_if(Entries(), [&](const Entry& entry) { return entry.Page.get() == &page; });
}

}

void PageCache::Acquire(std::shared_ptr<const Texture> page) {
    if (!page)
        return;
    if (const auto held = Find(*page); held != Entries().end())
        ++held->Holders;
    else
        Entries().push_back({std::move(page), 1});
}

void PageCache::Release(const Texture& page) {
    // The count drops only for a page that was found; at 0 the entry goes, and its share of the
    // texture with it.
    if (const auto held = Find(page); held != Entries().end() && --held->Holders == 0)
        Entries().erase(held);
}

int PageCache::HoldersOf(const Texture& page) {
    const auto held = Find(page);
    return held == Entries().end() ? 0 : held->Holders;
}

std::vector<std::shared_ptr<const Texture>> PageCache::Held() {
    std::vector<std::shared_ptr<const Texture>> pages;
    for (const Entry& entry : Entries())
        pages.push_back(entry.Page);
    return pages;
}

void PageCache::Clear() {
    Entries().clear();
}

PageHold::PageHold(std::shared_ptr<const Texture> page) : _page(std::move(page)) {
    PageCache::Acquire(_page);
}

PageHold::~PageHold() {
    // A hold that was moved from has no page and releases nothing.
    if (_page)
        PageCache::Release(*_page);
}

}
