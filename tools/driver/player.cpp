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

constexpr double SecondsPerTap = 0.25;
/// Long enough for a blocker to let go of its tile.
constexpr double SecondsToThink = 1;
constexpr double SecondsUntilStuck = 20;

bool LiesOn(const IChip& upper, const IChip& lower) {
    return upper.Layer() > lower.Layer() && !upper.IgnoreOverlap && upper.Shape().Overlaps(lower.Shape());
}

/// Whether at least a quarter of its face is in the open.
bool Shows(const IChip& tile, const ChipList& tiles) {
    constexpr float Quarter = 0.3f;

    std::vector<Rect> covers;
    for (const Handle<IChip>& other : tiles) {
        if (LiesOn(*other, tile))
            covers.push_back(other->Shape());
    }
    return std::ranges::any_of(std::array<Vec2, 4>{{{-1, -1}, {-1, 1}, {1, -1}, {1, 1}}}, [&](Vec2 corner) {
        const Vec2 point = tile.Position() + corner * Quarter;
        return std::ranges::none_of(covers, [point](const Rect& cover) { return cover.Contains(point); });
    });
}

bool HidesFace(const Mahjong::Mechanics::IBlocker& blocker) {
    using enum MechanicsTypes;
    const MechanicsTypes type = blocker.Type();
    return type == QuestionBox || type == Clouds ||
           (blocker.IsBlock() && Contains(std::array{Stone, Grass, Lock, Artifact, Curtain, Map, Generator}, type));
}

class Player {
public:
    explicit Player(Driver& driver) : _driver(driver) {}

    std::optional<PlayResult> Play(int moves);

private:
    std::optional<PlayResult> Outcome() const;
    void Pause(double seconds) {
        _driver.WaitUntil([this] { return Outcome().has_value(); }, seconds);
    }
    bool MakeMove();
    bool TryKey();
    void DismissOverlay();

    /// Fills `_seen` too.
    SeenBoard Look();
    SeenBoard::Tile Describe(const Handle<IChip>& chip, const HitTest& hits);
    int FaceOf(const IChip& tile);
    Mahjong::Mechanics::BlockerList BlockersOn(const Handle<IChip>& tile) const;

    Driver& _driver;
    Ref<Container> _session = PuzzleSession();
    Ref<SessionResult> _result = PuzzleResult();
    ChipList _seen;
    OrderedSet<std::string> _faces;
    /// Since the last tile was taken.
    ChipList _triedKeys;
    bool _hasThought = false;
};

std::optional<PlayResult> Player::Play(int moves) {
    double progressAt = FrameTime::Now(TimeKind::Real);
    size_t tilesLeft = 0;
    while (!Outcome()) {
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
        if (!(turnIsOpen && MakeMove()) && idle > SecondsToThink)
            DismissOverlay();
        Pause(SecondsPerTap);
    }
    return Outcome();
}

std::optional<PlayResult> Player::Outcome() const {
    if (_result->ResultType == SessionResultType::Success)
        return PlayResult::won;
    if (_result->ResultType != SessionResultType::None || _result->LoseReason != MahjongLoseReason::None)
        return PlayResult::lost;
    return _session->IsDisposed() ? std::optional(PlayResult::stuck) : std::nullopt;
}

bool Player::MakeMove() {
    const SeenBoard board = Look();
    if (TryKey())
        return true;
    const std::optional<Choice> choice = ChooseTile(board);
    if (!choice)
        return false;

    const bool blockersAtWork = _session->Resolve<Mahjong::Mechanics::BlockersLocator>()->HasAny();
    if (!choice->LeadsToTriplet && blockersAtWork && !std::exchange(_hasThought, true))
        Pause(SecondsToThink);
    else
        _driver.TapAt(TapPointOf(*_seen[choice->Tile]));
    return true;
}

bool Player::TryKey() {
    const auto isKey = [](const auto& blocker) {
        return blocker->Type() == MechanicsTypes::Key || blocker->Type() == MechanicsTypes::ArtifactKey;
    };
    for (const Handle<IChip>& tile : _seen) {
        if (!tile->Overlap() && !Contains(_triedKeys, tile) && std::ranges::any_of(BlockersOn(tile), isKey)) {
            _triedKeys.push_back(tile);
            _driver.TapAt(TapPointOf(*tile));
            return true;
        }
    }
    return false;
}

void Player::DismissOverlay() {
    const Handle<Node> middle = HitTest().TopmostAt(Screen::Size() / 2.f);
    if (!middle || middle->GetComponentInParent<IChip>())
        return;
    const std::vector<VisibleNode> nodes = VisibleNodes();
    const auto topmost = std::find_if(nodes.rbegin(), nodes.rend(), std::mem_fn(&VisibleNode::Tappable));
    _driver.TapAt(topmost == nodes.rend() ? Screen::Size() / 2.f : topmost->Bounds.Center());
}

SeenBoard Player::Look() {
    const ChipList tiles = TilesOnField();
    _seen = tiles;
    std::erase_if(_seen, [&](const Handle<IChip>& tile) { return !Shows(*tile, tiles); });

    SeenBoard board{.Slots = _session->Resolve<Mahjong::ISlotsHandler>()->Count()};
    for (const Handle<IChip>& tile : _session->Resolve<Mahjong::IChipCollector>()->Hand())
        board.Row.push_back(FaceOf(*tile));
    const HitTest hits;
    for (const Handle<IChip>& tile : _seen)
        board.Tiles.push_back(Describe(tile, hits));
    return board;
}

SeenBoard::Tile Player::Describe(const Handle<IChip>& chip, const HitTest& hits) {
    constexpr float NeighbourDistance = 1.75f;

    SeenBoard::Tile tile{.Face = FaceOf(*chip), .Layer = chip->Layer(), .Held = chip->IsBlocked};
    for (int index = 0; index < Count(_seen); ++index) {
        const IChip& other = *_seen[index];
        if (chip->Overlap() && LiesOn(other, *chip))
            tile.CoveredBy.push_back(index);
        if (other.IsBlocked && !other.Overlap() &&
            glm::distance(other.Position(), chip->Position()) < NeighbourDistance)
            tile.BesideBlocker = true;
    }
    for (const auto& blocker : BlockersOn(chip)) {
        if (HidesFace(*blocker))
            tile.Face = SeenBoard::UnknownFace;
        if (blocker->Type() != MechanicsTypes::BubbleGum)
            continue;
        for (const Handle<IChip>& other : blocker->Targets()) {
            if (other != chip && Contains(_seen, other))
                tile.Partner = IndexOf(_seen, other);
        }
        tile.Held = !tile.Partner;
    }
    if (tile.CoveredBy.empty() && (chip->Overlap() || !chip->Interactable() || !TapReaches(hits, *chip)))
        tile.Held = true;
    return tile;
}

int Player::FaceOf(const IChip& tile) {
    _faces.Add(tile.Type);
    return IndexOf(_faces, tile.Type);
}

Mahjong::Mechanics::BlockerList Player::BlockersOn(const Handle<IChip>& tile) const {
    return _session->Resolve<Mahjong::Mechanics::BlockersLocator>()->GetBlockers(tile);
}

}

PlayResult PlayLevel(Driver& driver) {
    return PlayMoves(driver, std::numeric_limits<int>::max()).value_or(PlayResult::stuck);
}

std::optional<PlayResult> PlayMoves(Driver& driver, int moves) {
    const auto isInPlay = [] {
        const Ref<SessionResult> result = PuzzleResult();
        return result && result->ResultType == SessionResultType::None && result->LoseReason == MahjongLoseReason::None;
    };
    if (!driver.WaitUntil(isInPlay, SecondsUntilStuck))
        throw std::runtime_error("no level is being played");
    return Player(driver).Play(moves);
}

}
