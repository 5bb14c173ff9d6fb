/*
 * Runs the tutorials about taking tiles, clearing the board and filling the slot row. Each step
 * builds its dimming, text, overlay and lock as local objects, waits for the player to add a tile,
 * and lets those objects go when its coroutine ends. The first tutorial has two such steps with
 * free play between them.
 */
#include "puzzle/configs/tutorial_content_config.h"
#include "puzzle/tutorial/tutorial_base.h"
#include "runtime/type_registry.h"

namespace Mahjong::Tutorial {

/// The very first level: take a tile, and later clear the board.
class ChipCollectingTutorial final : public TutorialBase {
public:
    Task<> ShowTutorial(CancellationToken ct) override {
        co_await ShowFirstTile(ct);
        // The objects of the first step are gone by now, so the player plays freely until 6 tiles
        // are left on the board.
        co_await WaitUntil([this] { return _fieldManager->Field()->Chips().size() == LastTiles; }, ct);
        co_await Delay(0.4f, ct);
        co_await ShowLastTiles(ct);
    }

private:
    static constexpr size_t LastTiles = 6;
    static constexpr float TextHeight = 0.35f;

    Task<> ShowFirstTile(CancellationToken ct) {
        const auto lock = DisableUIInteractable();
        const auto background = CreateBackground();
        const auto hand = CreateHand({0, 2.5f}, 0);
        const auto info = CreateInfo(TextHeight, _content->ChipCollectingTutorialContent.FirstTutorialInfo);
        // The tile is chosen once, when the overlay is made, and not again as the board changes.
        // If no tile is uncovered, the pointer is null and matches none.
        const auto overlay = CreateOverlay([lit = LastUncovered()](IChip& chip) { return lit == &chip; });
        co_await ChipAdded(ct);
    }

    Task<> ShowLastTiles(CancellationToken ct) {
        // A quick player may clear the board before the step begins, or before it listens.
        if (IsBoardClear())
            co_return;
        const auto overlay = CreateOverlay();
        const auto lock = DisableUIInteractable();
        const auto background = CreateBackground();
        const auto hand = CreateHand({0, 1}, 0);
        const auto info = CreateInfo(TextHeight, _content->ChipCollectingTutorialContent.SecondTextInfo);
        co_await Delay(0.2f, ct);
        // On an empty board this wait would not end, as no tile is left to take.
        if (!IsBoardClear())
            co_await ChipAdded(ct);
    }

    Handle<IChip> LastUncovered() const {
        const ChipList& chips = _fieldManager->Field()->Chips();
        // Searched from the back: if the uncovered tiles stand at 1 and 4 in the list, the one at
        // 4 is taken.
        const auto last =
            std::find_if(chips.rbegin(), chips.rend(), [](const Handle<IChip>& chip) { return IsUncovered(*chip); });
        return last == chips.rend() ? nullptr : *last;
    }

    bool IsBoardClear() const { return _fieldManager->Field()->Chips().empty(); }

    Inject<Configs::TutorialContentConfig> _content;
};
REGISTER_TYPE(ChipCollectingTutorial);

class MoneyCollectingTutorial final : public TutorialBase {
public:
    Task<> ShowTutorial(CancellationToken ct) override {
        const auto lock = DisableUIInteractable();
        const auto background = CreateBackground();
        const auto info = CreateInfo(0.5f, _content->MoneyCollectingTutorialContent.FirstTextInfo);
        const auto overlay = CreateOverlay();
        // The first tile added, whichever it is, ends the lesson.
        co_await ChipAdded(ct);
    }

private:
    Inject<Configs::TutorialContentConfig> _content;
};
REGISTER_TYPE(MoneyCollectingTutorial);

/// Speaks between the second tile of the slot row and the third.
class OrderCollectingTutorial final : public TutorialBase {
public:
    Task<> ShowTutorial(CancellationToken ct) override {
        // Goes on at two tiles; with one or none, nothing of the lesson is shown yet.
        co_await WaitUntil([this] { return _chipCollector->Hand().size() > 1; }, ct);
        const auto background = CreateBackground();
        const auto info = CreateInfo(0.3f, _content->OrderChipCollectingTutorial.FirstTextInfo);
        const auto overlay = CreateOverlay();
        const auto lock = DisableUIInteractable();
        // Counting the row would miss a third tile that makes a triplet, which leaves the row at once.
        co_await ChipAdded(ct);
        // Keeps the lock, text and dimming for one frame past the tile's event.
        co_await NextFrame(ct);
    }

private:
    Inject<Configs::TutorialContentConfig> _content;
};
REGISTER_TYPE(OrderCollectingTutorial);

}
