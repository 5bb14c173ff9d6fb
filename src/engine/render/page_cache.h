#pragma once

#include <memory>
#include <vector>

#include "engine/render/texture.h"

namespace Pelagrin {

/// Which texture pages the graphics memory keeps. A page that is drawn is taken in when it is first drawn. Once a
/// frame has been drawn without it, it stays for `KeptSeconds` of real time, so that a page that comes back soon (a
/// booster's effects between two boosters, a screen under a popup that closes) is not read and uploaded again, but
/// only while all the pages take no more than `KeptScreens` screenfuls, or, where those drawn take more on their own
/// (a level while its boosters draw their pictures larger), while the undrawn ones take no more than
/// `ReservedScreens`: past that, the largest undrawn go first, whatever the frames' pace. A held page is taken in ahead
/// of its first drawing, one page a frame, and stays until its last holder lets go. Holds are counted, so that many
/// owners of one page (the assets of a scene, a screen that is about to open) can each hold it and let go on their own.
class PageCache {
public:
    /// A popup opened and closed again, a booster played after another.
    static constexpr double KeptSeconds = 3;
    /// Of 4 bytes a pixel: pages are kept at about a texel a pixel, so what a screen draws grows with its pixels. At
    /// 720x1280, 35 MB in all, or 1.8 MB of undrawn pages, which keeps a new player's start and a level within 40 MB.
    static constexpr double KeptScreens = 10;
    static constexpr double ReservedScreens = 0.5;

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
