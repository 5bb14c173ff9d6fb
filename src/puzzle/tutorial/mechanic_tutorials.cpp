/*
 * Teaches one board mechanic per class, all through the same flow. A class only fills in a Lesson:
 * the text and its height, perhaps a hand, which tiles are lifted and which are frozen.
 * MechanicTutorial turns that into local scopes, holds them until a tile is added, and lets them
 * go as the coroutine ends. The predicates mostly go by a tile's place, so a lesson depends on how
 * its board is laid out.
 */
#include "puzzle/api/mahjong_const.h"
#include "puzzle/tutorial/tutorial_base.h"
#include "runtime/type_registry.h"

// The places here are fixed, and tools/levels/lessons.py holds each tutorial's board to them.

namespace Mahjong::Tutorial {

namespace {

float X(IChip& chip) {
    return chip.Position().x;
}

float Y(IChip& chip) {
    return chip.Position().y;
}

// Strictly above the middle: an uncovered tile at exactly 0 falls to LowerUncovered, so no tile
// matches both.
bool UpperUncovered(IChip& chip) {
    return !chip.Overlap() && Y(chip) > 0;
}

bool LowerUncovered(IChip& chip) {
    return !chip.Overlap() && Y(chip) <= 0;
}

// A covered tile matches at any height, but an uncovered one at exactly 0 doesn't, unlike in
// LowerUncovered.
bool LowerOrCovered(IChip& chip) {
    return Y(chip) < 0 || chip.Overlap();
}

}

/// Shows one mechanic until the player takes a tile.
class MechanicTutorial : public TutorialBase {
public:
    Task<> ShowTutorial(CancellationToken ct) override {
        const auto lock = DisableUIInteractable();
        const auto background = CreateBackground();
        // Without a position the scope stays empty and no hand is created.
        const auto hand = _lesson.HandPosition ? CreateHand(*_lesson.HandPosition, HandRotation) : ViewScope();
        const auto info = CreateInfo(_lesson.TextHeight, _lesson.TextKey);
        const auto overlay = CreateOverlay(_lesson.OverlayPredicate);
        // Frozen tiles are chosen apart from the lifted ones, so a dimmed tile may still take
        // taps.
        const auto frozen = ChipsNoInteractable(_lesson.InteractablePredicate);
        co_await ChipAdded(ct);
    }

protected:
    // Lessons name just the fields that differ from these defaults. Designated initializers must
    // follow the order of declaration, so reordering the fields here breaks the lessons.
    struct Lesson {
        std::string TextKey;
        float TextHeight = 0;
        std::optional<Vec2> HandPosition;
        /// The tiles that are lifted above the dimming.
        ChipPredicate OverlayPredicate = UpperUncovered;
        /// The tiles that take no taps meanwhile.
        ChipPredicate InteractablePredicate = [](IChip&) { return false; };
    };

    explicit MechanicTutorial(Lesson lesson) : _lesson(std::move(lesson)) {}

private:
    static constexpr float HandRotation = -30;

    Lesson _lesson;
};

/// The artifact has no element type, and so no popup: this lesson runs whenever its level is played.
struct ArtifactTutorial final : MechanicTutorial {
    // Goes by state, not place: blocked tiles are lifted wherever they lie, and none are frozen.
    ArtifactTutorial()
        : MechanicTutorial({.TextKey = "puzzle/tutorial/artifact",
                            .TextHeight = 0.3f,
                            .OverlayPredicate = [](IChip& chip) { return chip.IsBlocked; }}) {}
};
REGISTER_TYPE(ArtifactTutorial);

struct BubbleTutorial final : MechanicTutorial {
    BubbleTutorial()
        : MechanicTutorial({.TextKey = "ui/newelement/33",
                            .TextHeight = 0.5f,
                            .InteractablePredicate = [](IChip& chip) { return Y(chip) < 0; }}) {}
};
REGISTER_TYPE(BubbleTutorial);

struct ChainTutorial final : MechanicTutorial {
    // Both predicates keep their defaults: uncovered tiles above 0 are lifted and none are frozen.
    ChainTutorial()
        : MechanicTutorial({.TextKey = "ui/newelement/17", .TextHeight = 0.3585f, .HandPosition = Vec2(0, 1.5f)}) {}
};
REGISTER_TYPE(ChainTutorial);

struct CloudTutorial final : MechanicTutorial {
    // A tile at (1, 1) is lifted and free, one at (3, 1) is dimmed and frozen. One at (2, 1) meets
    // neither test, so it is dimmed but takes taps. Covered tiles within the area are lifted too.
    CloudTutorial()
        : MechanicTutorial(
              {.TextKey = "ui/newelement/37",
               .TextHeight = 0.38f,
               .OverlayPredicate = [](IChip& chip) { return Y(chip) > 0 && std::abs(X(chip)) < 2; },
               .InteractablePredicate = [](IChip& chip) { return Y(chip) < 0 || std::abs(X(chip)) > 2; }}) {}
};
REGISTER_TYPE(CloudTutorial);

struct CurtainTutorial final : MechanicTutorial {
    // Lifts the uncovered tiles between heights 1 and 3, both excluded; the hand at 2.33 points
    // into that band.
    CurtainTutorial()
        : MechanicTutorial(
              {.TextKey = "ui/newelement/30",
               .TextHeight = 0.36f,
               .HandPosition = Vec2(0, 2.33f),
               .OverlayPredicate = [](IChip& chip) { return !chip.Overlap() && std::abs(Y(chip) - 2) < 1; }}) {}
};
REGISTER_TYPE(CurtainTutorial);

struct GrassTutorial final : MechanicTutorial {
    GrassTutorial()
        : MechanicTutorial({.TextKey = "ui/newelement/20", .TextHeight = 0.3585f, .HandPosition = Vec2(0.5f, 1.75f)}) {}
};
REGISTER_TYPE(GrassTutorial);

struct GullTutorial final : MechanicTutorial {
    // Lifts the uncovered tiles of the lower half, 0 included, in place of the default upper ones.
    GullTutorial()
        : MechanicTutorial({.TextKey = "ui/newelement/14", .TextHeight = 0.875f, .OverlayPredicate = LowerUncovered}) {}
};
REGISTER_TYPE(GullTutorial);

struct IceTutorial final : MechanicTutorial {
    IceTutorial()
        : MechanicTutorial({.TextKey = "ui/newelement/11", .TextHeight = 0.3585f, .HandPosition = Vec2(1.7f, 3.1f)}) {}
};
REGISTER_TYPE(IceTutorial);

struct JellyTutorial final : MechanicTutorial {
    // Only uncovered tiles at height 0 or above keep taking taps.
    JellyTutorial()
        : MechanicTutorial(
              {.TextKey = "ui/newelement/31", .TextHeight = 0.45f, .InteractablePredicate = LowerOrCovered}) {}
};
REGISTER_TYPE(JellyTutorial);

struct MailTutorial final : MechanicTutorial {
    // The two tests mirror each other: (0, 0) is lifted, (2, 0) and (0, -2) are frozen, and (1,
    // 0), on the border, is neither.
    MailTutorial()
        : MechanicTutorial(
              {.TextKey = "ui/newelement/35",
               .TextHeight = 0.36f,
               .HandPosition = Vec2(0, 1.75f),
               .OverlayPredicate = [](IChip& chip) { return std::abs(X(chip)) < 1 && Y(chip) > -1; },
               .InteractablePredicate = [](IChip& chip) { return std::abs(X(chip)) > 1 || Y(chip) < -1; }}) {}
};
REGISTER_TYPE(MailTutorial);

struct MapTutorial final : MechanicTutorial {
    // Narrows the shared tests to the middle column: an uncovered tile at (0.5, 1) is lifted and
    // free, while one at (1.5, 1) is frozen.
    MapTutorial()
        : MechanicTutorial(
              {.TextKey = "ui/newelement/32",
               .TextHeight = 0.3f,
               .HandPosition = Vec2(0, 0.33f),
               .OverlayPredicate = [](IChip& chip) { return UpperUncovered(chip) && std::abs(X(chip)) < 1; },
               .InteractablePredicate = [](IChip& chip) { return LowerOrCovered(chip) || std::abs(X(chip)) > 1; }}) {}
};
REGISTER_TYPE(MapTutorial);

struct QuestionBoxTutorial final : MechanicTutorial {
    QuestionBoxTutorial()
        : MechanicTutorial({.TextKey = "ui/newelement/12", .TextHeight = 0.3f, .HandPosition = Vec2(0.3f, 0.35f)}) {}
};
REGISTER_TYPE(QuestionBoxTutorial);

struct RocketTutorial final : MechanicTutorial {
    RocketTutorial()
        : MechanicTutorial({.TextKey = "ui/newelement/36",
                            .TextHeight = 0.4f,
                            .HandPosition = Vec2(0, 1.5f),
                            .InteractablePredicate = LowerOrCovered}) {}
};
REGISTER_TYPE(RocketTutorial);

struct StoneTutorial final : MechanicTutorial {
    // The line lies at -1 instead of 0: an uncovered tile at -0.5 is lifted, one at -1.5 is
    // frozen.
    StoneTutorial()
        : MechanicTutorial({.TextKey = "ui/newelement/34",
                            .TextHeight = 0.36f,
                            .OverlayPredicate = [](IChip& chip) { return !chip.Overlap() && Y(chip) > -1; },
                            .InteractablePredicate = [](IChip& chip) { return Y(chip) < -1; }}) {}
};
REGISTER_TYPE(StoneTutorial);

struct TimerTutorial final : MechanicTutorial {
    TimerTutorial()
        : MechanicTutorial({.TextKey = "ui/newelement/16",
                            // Above the board: its clocks fill the lower half, and the rest the upper.
                            .TextHeight = 0.855f,
                            .HandPosition = Vec2(0.3f, -3.8f),
                            .OverlayPredicate = [](IChip& chip) {
                                // The type test leaves the other lower tiles dimmed; as this
                                // lesson freezes none, they still take taps.
                                return LowerUncovered(chip) && chip.Type == MahjongConst::Chips::TIMER;
                            }}) {}
};
REGISTER_TYPE(TimerTutorial);

}
