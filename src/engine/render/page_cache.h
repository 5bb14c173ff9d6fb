#pragma once

#include <memory>
#include <vector>

#include "engine/render/texture.h"

namespace Pelagrin {

/// Which texture pages the graphics memory keeps. A page that is drawn is taken in when it is first drawn and dropped
/// once it has gone undrawn for `IdleFrames`, or sooner once its owner has said that nothing shows it any more, unless
/// something holds it: a held page is taken in ahead of its first drawing, one page a frame, and stays until its last
/// holder lets go. Holds are counted, so that many owners of one
/// page (the assets of a scene, a screen that is about to open) can each hold it and let go on their own.
class PageCache {
public:
    /// About two seconds: long enough for a screen to open over another and close again.
    static constexpr int IdleFrames = 120;

    static void Acquire(std::shared_ptr<const Texture> page);
    /// Does nothing for a page that is not held.
    static void Release(const Texture& page);
    static int HoldersOf(const Texture& page);
    /// Nothing shows `page` any more (what drew it has gone): its copy goes once a whole frame has been drawn without
    /// it, rather than after `IdleFrames`, unless something holds it. Drawn again before then, it stays as any other.
    static void LetGo(const Texture& page);
    /// The pages let go of since the last call, those still alive.
    static std::vector<std::shared_ptr<const Texture>> TakeLetGo();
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
