#pragma once

#include <memory>
#include <vector>

#include "engine/render/texture.h"

namespace Pelagrin {

/// Which texture pages the graphics memory keeps. A page that is drawn is taken in when it is first drawn and dropped
/// once a whole frame has been drawn without it, unless something holds it: a held page is taken in ahead of its first
/// drawing, one page a frame, and stays until its last holder lets go. Holds are counted, so that many owners of one
/// page (the assets of a scene, a screen that is about to open) can each hold it and let go on their own.
class PageCache {
public:
    /// What nothing drew in the last frame shows nowhere: kept for a number of frames, pages that nothing shows were
    /// held for longer the slower the frames came, and a slow device's start held 13 MB more than a quick one's.
    static constexpr int IdleFrames = 1;

    static void Acquire(std::shared_ptr<const Texture> page);
    /// Does nothing for a page that is not held.
    static void Release(const Texture& page);
    static int HoldersOf(const Texture& page);
    /// Those that are held, in the order in which they were first acquired.
    static std::vector<std::shared_ptr<const Texture>> Held();
    /// Lets go of every page, as when the engine shuts down.
    static void Clear();
};

/// Holds a page for as long as it lives.
class PageHold {
public:
    PageHold() = default;
    explicit PageHold(std::shared_ptr<const Texture> page);
    PageHold(const PageHold& other) : PageHold(other._page) {}
    PageHold(PageHold&& other) noexcept : _page(std::move(other._page)) {}
    PageHold& operator=(PageHold other) noexcept {
        std::swap(_page, other._page);
        return *this;
    }
    ~PageHold();

    const Texture* Page() const { return _page.get(); }

private:
    std::shared_ptr<const Texture> _page;
};

}
