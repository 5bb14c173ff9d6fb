/*
 * Plays a level by taps, choosing them from a picture of the board that holds only what can be
 * made out on the screen. PlayMoves waits for a level in play and hands over to a Player, whose
 * loop looks at the board, tries a key or lets ChooseTile choose, taps, and lets the game run for
 * a while. Progress is a change in the number of tiles on the field; without one the loop first
 * tries to clear an overlay and later gives up. Tiles are passed about as indexes into `_seen`, so
 * a board and a choice hold only until the next Look.
 */
#include "driver/player.h"

#include "driver/driver.h"
#include "driver/puzzle_access.h"
#include "driver/screen_tree.h"
#include "driver/strategy.h"
#include "engine/input/hit_test.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "puzzle/field/field_manager.h"
#include "puzzle/game/chip_collector.h"
#include "puzzle/mechanics/blockers/blocker.h"
#include "puzzle/mechanics/blockers/blockers_locator.h"

namespace Pelagrin {

using namespace Mahjong::API;
using Mahjong::ChipList;
using Mahjong::IChip;

namespace {

/// Long enough for a blocker to let go of its tile.
constexpr double SecondsToThink = 1;
// Both the longest time without a change on the field and the longest wait for a level to be in
// play.
constexpr double SecondsUntilStuck = 20;
/// A person can tell a face from its half, but not from a corner.
constexpr int QuartersToRead = 2;

/// Where a tile lies. Every tile is compared with every other, and asking the tiles themselves each time is slow.
struct Footprint {
    explicit Footprint(const IChip& tile) : Shape(tile.Shape()), Layer(tile.Layer()), Covers(!tile.IgnoreOverlap) {}

    // Tiles of one layer never cover each other, however their shapes lie. A tile that ignores
    // overlap hides nothing, but others can still hide it.
    bool LiesOn(const Footprint& lower) const { return Layer > lower.Layer && Covers && Shape.Overlaps(lower.Shape); }

    Rect Shape;
    int Layer;
    bool Covers;
    int OpenQuarters = 0;
};

/// How many quarters of its face are in the open.
int CountOpenQuarters(const Footprint& tile, const std::vector<Footprint>& tiles) {
    // The samples lie this far from the centre along both axes: for a tile centred at (5, 2) they
    // are (4.7, 1.7), (4.7, 2.3), (5.3, 1.7) and (5.3, 2.3). The result runs from 0, out of sight,
    // to 4, wholly open.
    constexpr float Quarter = 0.3f;

    const auto isOpen = [&](Vec2 corner) {
        const Vec2 point = tile.Shape.Center() + corner * Quarter;
        return std::ranges::none_of(
            tiles, [&](const Footprint& other) { return other.LiesOn(tile) && other.Shape.Contains(point); });
    };
    return static_cast<int>(std::ranges::count_if(std::array<Vec2, 4>{{{-1, -1}, {-1, 1}, {1, -1}, {1, 1}}}, isOpen));
}

bool HidesFace(const Mahjong::Mechanics::IBlocker& blocker) {
    using enum MechanicsTypes;
    // The first two types hide the face for as long as they are on the tile, the other three only
    // while they block it.
    const MechanicsTypes type = blocker.Type();
    return type == QuestionBox || type == Clouds ||
           (blocker.IsBlock() && Contains(std::array{Curtain, Map, Generator}, type));
}

// Belongs to one level: the session, its blockers and its result are fetched once, at
// construction, and kept. There must be a session by then, and `_session` must stay declared
// before `_blockers`, which is resolved from it.
class Player {
public:
    Player(Driver& driver, double secondsPerTap) : _driver(driver), _secondsPerTap(secondsPerTap) {}

    std::optional<PlayResult> Play(int moves);

private:
    std::optional<PlayResult> Outcome() const;
    void Pause(double seconds) {
        // The pause is cut short as soon as the level has an outcome, so no time runs on into what
        // follows it.
        _driver.WaitUntil([this] { return Outcome().has_value(); }, seconds);
    }
    /// With no frame between press and release, as each frame with a finger down costs a hit test.
    void Tap(const IChip& tile) {
        _driver.Press(TapPointOf(tile));
        _driver.Release();
    }
    bool MakeMove();
    bool TryKey();
    void DismissOverlay();

    /// Fills `_seen` and `_footprints` too.
    SeenBoard Look();
    SeenBoard::Tile Describe(int index);
    /// The best tile that a finger can reach; a tutorial or a popup may lie over the others.
    std::optional<Choice> ChooseReachable(SeenBoard board) const;
    int FaceOf(const IChip& tile);

    Driver& _driver;
    double _secondsPerTap;
    Ref<Container> _session = PuzzleSession();
    Ref<Mahjong::Mechanics::BlockersLocator> _blockers = _session->Resolve<Mahjong::Mechanics::BlockersLocator>();
    Ref<SessionResult> _result = PuzzleResult();
    ChipList _seen;
    std::vector<Footprint> _footprints;
    OrderedSet<std::string> _faces;
    /// Since the last tile was taken.
    ChipList _triedKeys;
    // Whether the pause for thought has been spent since the number of tiles last changed.
    bool _hasThought = false;
};

std::optional<PlayResult> Player::Play(int moves) {
    double progressAt = FrameTime::Now(TimeKind::Real);
    size_t tilesLeft = 0;
    while (!Outcome()) {
        // The starting board counts as the first change, from 0 tiles, and uses up one of `moves`.
        // With `moves` 1 and 30 tiles, the first round lowers it to 0 and goes on to tap; when 29
        // are left, it is found to be 0 and the play stops. With 0 nothing is tapped.
        if (const size_t tiles = TilesOnField().size(); std::exchange(tilesLeft, tiles) != tiles) {
            if (moves-- == 0)
                return std::nullopt;
            progressAt = FrameTime::Now(TimeKind::Real);
            _triedKeys.clear();
            _hasThought = false;
        }
        const double idle = FrameTime::Now(TimeKind::Real) - progressAt;
        if (idle > SecondsUntilStuck)
            return PlayResult::stuck;

        const bool turnIsOpen = _session->Resolve<Mahjong::IFieldManager>()->Input().IsPickPending();
        // MakeMove is tried only when the puzzle waits for a pick. When no move comes of it, the
        // cause may be a passing animation, so an overlay is suspected only after a second without
        // progress.
        if (!(turnIsOpen && MakeMove()) && idle > SecondsToThink)
            DismissOverlay();
        Pause(_secondsPerTap);
    }
    return Outcome();
}

std::optional<PlayResult> Player::Outcome() const {
    if (_result->ResultType == SessionResultType::Success)
        return PlayResult::won;
    // A lose reason is enough even while the result type is still None, which is how a last chance
    // looks.
    if (_result->ResultType != SessionResultType::None || _result->LoseReason != MahjongLoseReason::None)
        return PlayResult::lost;
    // A session that was disposed of without a result will never give one, so waiting on would be
    // in vain.
    return _session->IsDisposed() ? std::optional(PlayResult::stuck) : std::nullopt;
}

bool Player::MakeMove() {
    // Has to come first, as TryKey and ChooseReachable both read the `_seen` that it fills.
    SeenBoard board = Look();
    if (TryKey())
        return true;
    const std::optional<Choice> choice = ChooseReachable(std::move(board));
    if (!choice)
        return false;

    // Without a triplet in sight, a blocker about to let go may offer a better tile, so one round
    // is spent waiting and the next looks afresh. The exchange stands last so that the flag is set
    // only when the pause is really taken.
    if (!choice->LeadsToTriplet && _blockers->HasAny() && !std::exchange(_hasThought, true))
        Pause(SecondsToThink);
    else
        Tap(*_seen[choice->Tile]);
    return true;
}

std::optional<Choice> Player::ChooseReachable(SeenBoard board) const {
    const HitTest hits;
    // Usually the first choice can be reached, and one hit test settles it. Only otherwise is
    // every uncovered tile tested, those out of reach marked as held in this copy of the board,
    // and the choice made again.
    const std::optional<Choice> choice = ChooseTile(board);
    if (!choice || TapReaches(hits, *_seen[choice->Tile]))
        return choice;
    for (int index = 0; index < Count(_seen); ++index) {
        SeenBoard::Tile& tile = board.Tiles[index];
        tile.Held |= tile.CoveredBy.empty() && !TapReaches(hits, *_seen[index]);
    }
    return ChooseTile(board);
}

bool Player::TryKey() {
    const auto isKey = [](const auto& blocker) {
        return blocker->Type() == MechanicsTypes::Key || blocker->Type() == MechanicsTypes::ArtifactKey;
    };
    for (const Handle<IChip>& tile : _seen) {
        if (!tile->Overlap() && !Contains(_triedKeys, tile) &&
            std::ranges::any_of(_blockers->GetBlockers(tile), isKey)) {
            // Noted before the tap, so a key that does not answer is tried once and not in every
            // round. Play forgets the list when the number of tiles changes.
            _triedKeys.push_back(tile);
            Tap(*tile);
            return true;
        }
    }
    return false;
}

void Player::DismissOverlay() {
    // The middle of the screen is the same point whether y is counted from the top or the bottom,
    // so it serves both the hit test and the tap. If a tile or nothing is there, no overlay is
    // assumed and nothing is tapped.
    const Handle<Node> middle = HitTest().TopmostAt(Screen::Size() / 2.f);
    if (!middle || middle->GetComponentInParent<IChip>())
        return;
    // The developer's console, which lies over everything, answers no popup of the game.
    const auto answers = [](const VisibleNode& node) { return node.Tappable && !node.Path.starts_with("DebugRoot/"); };
    const std::vector<VisibleNode> nodes = VisibleNodes();
    // Nodes come in the order they are painted, so the search from the end finds the topmost one
    // that answers a tap. With none, a tap in the middle has to do.
    const auto topmost = std::find_if(nodes.rbegin(), nodes.rend(), answers);
    _driver.TapAt(topmost == nodes.rend() ? Screen::Size() / 2.f : topmost->Bounds.Center());
}

SeenBoard Player::Look() {
    const ChipList tiles = TilesOnField();
    // Footprints of all tiles are needed before the first is judged, since any of them may cover
    // it. Those with no open quarter are then left out, and the rest go into `_seen` and
    // `_footprints` together, so that one index fits both.
    std::vector<Footprint> footprints;
    for (const Handle<IChip>& tile : tiles)
        footprints.emplace_back(*tile);
    _seen.clear();
    _footprints.clear();
    for (int index = 0; index < Count(tiles); ++index) {
        footprints[index].OpenQuarters = CountOpenQuarters(footprints[index], footprints);
        if (footprints[index].OpenQuarters > 0) {
            _seen.push_back(tiles[index]);
            _footprints.push_back(footprints[index]);
        }
    }

    SeenBoard board{.Slots = _session->Resolve<Mahjong::ISlotsHandler>()->Count()};
    for (const Handle<IChip>& tile : _session->Resolve<Mahjong::IChipCollector>()->Hand())
        board.Row.push_back(FaceOf(*tile));
    for (int index = 0; index < Count(_seen); ++index)
        board.Tiles.push_back(Describe(index));
    return board;
}

// Refers to other tiles by their index, so `_seen` and `_footprints` must be complete before the
// first call.
SeenBoard::Tile Player::Describe(int index) {
    constexpr float NeighbourDistance = 1.75f;

    const Handle<IChip>& chip = _seen[index];
    const Footprint& place = _footprints[index];
    SeenBoard::Tile tile{.Face = FaceOf(*chip), .Layer = place.Layer, .Held = chip->IsBlocked};
    if (place.OpenQuarters < QuartersToRead)
        tile.Face = SeenBoard::UnknownFace;
    for (int other = 0; other < Count(_seen); ++other) {
        if (_footprints[other].LiesOn(place) && chip->Overlap())
            tile.CoveredBy.push_back(other);
        // Centres one unit apart on both axes are 1.41 from each other and count as neighbours;
        // two units apart on one axis do not. The tile itself is at distance 0, so its own blocker
        // counts too.
        if (glm::distance(_footprints[other].Shape.Center(), place.Shape.Center()) < NeighbourDistance)
            tile.BesideBlocker |= _seen[other]->IsBlocked && !_seen[other]->Overlap();
    }
    for (const auto& blocker : _blockers->GetBlockers(chip)) {
        if (HidesFace(*blocker))
            tile.Face = SeenBoard::UnknownFace;
        if (blocker->Type() != MechanicsTypes::BubbleGum)
            continue;
        for (const Handle<IChip>& other : blocker->Targets()) {
            if (other != chip && Contains(_seen, other))
                tile.Partner = IndexOf(_seen, other);
        }
        // Replaces what `IsBlocked` said: a tile stuck to a partner can be chosen as long as the
        // partner is seen as well.
        tile.Held = !tile.Partner;
    }
    // The game may call a tile covered though nothing seen covers it, for instance when the cover
    // is itself out of sight. This comes last so that it also overrules the partner's case above.
    if (tile.CoveredBy.empty() && (chip->Overlap() || !chip->Interactable()))
        tile.Held = true;
    return tile;
}

int Player::FaceOf(const IChip& tile) {
    // Faces are numbered in the order they are first met: the first type is 0, the next new one 1,
    // and the first is 0 again when it returns. The set is never emptied, so a number means the
    // same face in every look.
    _faces.Add(tile.Type);
    return IndexOf(_faces, tile.Type);
}

}

PlayResult PlayLevel(Driver& driver, double secondsPerTap) {
    return PlayMoves(driver, std::numeric_limits<int>::max(), secondsPerTap).value_or(PlayResult::stuck);
}

std::optional<PlayResult> PlayMoves(Driver& driver, int moves, double secondsPerTap) {
    const auto isInPlay = [] {
        const Ref<SessionResult> result = PuzzleResult();
        return result && result->ResultType == SessionResultType::None && result->LoseReason == MahjongLoseReason::None;
    };
    // Also makes sure that there is a session and a result for Player's fields to take hold of.
    if (!driver.WaitUntil(isInPlay, SecondsUntilStuck))
        throw std::runtime_error("no level is being played");
    return Player(driver, secondsPerTap).Play(moves);
}

}
