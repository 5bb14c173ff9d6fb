#include "driver/strategy.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <span>

namespace Pelagrin {

namespace {

constexpr size_t MostTiles = 256;
constexpr size_t MostFaces = 64;
constexpr size_t BeamWidth = 24;
/// About as many taps as a careful person thinks ahead.
constexpr int Depth = 5;
/// With no more tiles than this in the row, there is room to find out what a box holds.
constexpr size_t RoomyRow = 2;

/// What a line of play is judged by, in units of one odd tile in the row.
namespace Worth {
constexpr float Pair = -1.35f;
constexpr float Crowding = -0.05f;
constexpr float Triplet = 0.05f;
constexpr float Layer = 0.05f;
constexpr float TileUncovered = 0.04f;
constexpr float Loosening = 0.15f;
/// For each free tile that matches one in the row.
constexpr float Match = 0.25f;
/// What comes later is less sure, since every move shows something new.
constexpr float Patience = 0.9f;
constexpr float Loss = -1000;
}

using TileSet = std::bitset<MostTiles>;
using FaceCounts = std::array<uint8_t, MostFaces>;

/// A line of play, and the position that it leads to.
struct Line {
    TileSet Taken;
    FaceCounts InRow{};
    int RowSize = 0;
    int Pairs = 0;
    int Triplets = 0;
    int FirstTile = -1;
    float Gains = 0;
};

/// One more tile after a line of the beam. Most steps are dropped, so they are kept small.
struct Step {
    float Score;
    uint16_t Parent;
    uint16_t Tile;

    /// Of equal steps the earlier is the better.
    bool operator<(const Step& other) const {
        if (Score != other.Score)
            return Score < other.Score;
        return Parent != other.Parent ? Parent > other.Parent : Tile > other.Tile;
    }
};

class Search {
public:
    explicit Search(const SeenBoard& board);

    std::optional<Choice> Run() const;

private:
    bool IsFree(const Line& line, int tile) const;
    bool CanTake(const Line& line, int tile) const;
    bool IsLost(const Line& line) const { return line.RowSize >= _board.Slots; }
    void AddSteps(const Line& line, int parent, float weight, std::vector<Step>& steps) const;
    /// The best lines that differ and are not lost. It uses up the heap of steps.
    std::vector<Line> NextBeam(const std::vector<Line>& beam, std::vector<Step>& steps, float weight) const;
    Line After(Line line, int tile, float weight) const;
    void Take(Line& line, int tile, float weight) const;
    static void AddToRow(Line& line, int face);
    float Judge(const Line& line, const FaceCounts& freeFaces) const;

    const SeenBoard& _board;
    int _tileCount;
    /// What taking each tile does for the rest of the board.
    std::vector<float> _gains;
};

bool IsKnown(int face) {
    return face >= 0 && face < static_cast<int>(MostFaces);
}

Search::Search(const SeenBoard& board)
    : _board(board), _tileCount(static_cast<int>(std::min(board.Tiles.size(), MostTiles))), _gains(board.Tiles.size()) {
    for (int index = 0; index < _tileCount; ++index) {
        const SeenBoard::Tile& tile = board.Tiles[index];
        _gains[index] += Worth::Layer * static_cast<float>(tile.Layer) + (tile.BesideBlocker ? Worth::Loosening : 0);
        for (const int cover : tile.CoveredBy)
            _gains[cover] += Worth::TileUncovered * (1 + 2.f / static_cast<float>(tile.CoveredBy.size()));
    }
}

bool Search::IsFree(const Line& line, int tile) const {
    if (tile >= _tileCount || line.Taken[tile] || _board.Tiles[tile].Held)
        return false;
    for (const int cover : _board.Tiles[tile].CoveredBy) {
        if (cover >= _tileCount || !line.Taken[cover])
            return false;
    }
    return true;
}

bool Search::CanTake(const Line& line, int tile) const {
    const std::optional<int>& partner = _board.Tiles[tile].Partner;
    return IsFree(line, tile) && (!partner || IsFree(line, *partner));
}

void Search::AddToRow(Line& line, int face) {
    ++line.RowSize;
    if (!IsKnown(face))
        return;
    if (++line.InRow[face] == 2) {
        ++line.Pairs;
    } else if (line.InRow[face] == 3) {
        line.InRow[face] = 0;
        line.RowSize -= 3;
        --line.Pairs;
        ++line.Triplets;
    }
}

void Search::Take(Line& line, int tile, float weight) const {
    line.Taken.set(tile);
    line.Gains += _gains[tile] * weight;
    AddToRow(line, _board.Tiles[tile].Face);
}

Line Search::After(Line line, int tile, float weight) const {
    if (line.FirstTile < 0)
        line.FirstTile = tile;
    Take(line, tile, weight);
    if (const std::optional<int>& partner = _board.Tiles[tile].Partner)
        Take(line, *partner, weight);
    return line;
}

float Search::Judge(const Line& line, const FaceCounts& freeFaces) const {
    if (IsLost(line))
        return Worth::Loss;
    // Bytes and no branch, so that the compiler counts many faces at once.
    uint8_t matches = 0;
    for (size_t face = 0; face < MostFaces; ++face) {
        const uint8_t missing = line.InRow[face] > 0 ? 3 - line.InRow[face] : 0;
        const uint8_t free = freeFaces[face];
        matches += free < missing ? free : missing;
    }
    const auto times = [](int count, float worth) { return static_cast<float>(count) * worth; };
    return line.Gains + times(line.RowSize - 2 * line.Pairs, -1) + times(line.Pairs, Worth::Pair) +
           times(line.RowSize * line.RowSize, Worth::Crowding) + times(line.Triplets, Worth::Triplet) +
           times(matches, Worth::Match);
}

void Search::AddSteps(const Line& line, int parent, float weight, std::vector<Step>& steps) const {
    const size_t first = steps.size();
    FaceCounts freeFaces{};
    for (int tile = 0; tile < _tileCount; ++tile) {
        if (!CanTake(line, tile))
            continue;
        steps.push_back({0, static_cast<uint16_t>(parent), static_cast<uint16_t>(tile)});
        if (IsKnown(_board.Tiles[tile].Face))
            ++freeFaces[_board.Tiles[tile].Face];
    }

    for (Step& step : std::span(steps).subspan(first)) {
        FaceCounts stillFree = freeFaces;
        if (const int face = _board.Tiles[step.Tile].Face; IsKnown(face))
            --stillFree[face];
        step.Score = Judge(After(line, step.Tile, weight), stillFree);
    }
}

std::vector<Line> Search::NextBeam(const std::vector<Line>& beam, std::vector<Step>& steps, float weight) const {
    std::vector<Line> next;
    next.reserve(BeamWidth);
    while (!steps.empty() && next.size() < BeamWidth) {
        const Line line = After(beam[steps.front().Parent], steps.front().Tile, weight);
        if (IsLost(line))
            break;
        if (std::ranges::find(next, line.Taken, &Line::Taken) == next.end())
            next.push_back(line);
        std::pop_heap(steps.begin(), steps.end());
        steps.pop_back();
    }
    return next;
}

std::optional<Choice> Search::Run() const {
    std::vector<Line> beam(1);
    for (const int face : _board.Row)
        AddToRow(beam.front(), face);

    std::optional<Choice> choice;
    float bestScore = 0;
    std::vector<Step> steps;
    float weight = 1;
    for (int depth = 0; depth < Depth; ++depth, weight *= Worth::Patience) {
        steps.clear();
        for (size_t parent = 0; parent < beam.size(); ++parent)
            AddSteps(beam[parent], static_cast<int>(parent), weight, steps);
        if (steps.empty())
            break;

        std::make_heap(steps.begin(), steps.end());
        if (const Step& best = steps.front(); !choice || best.Score > bestScore) {
            const Line line = After(beam[best.Parent], best.Tile, weight);
            choice = Choice{line.FirstTile, line.Triplets > 0};
            bestScore = best.Score;
        }
        beam = NextBeam(beam, steps, weight);
    }
    return choice;
}

/// The search sees only harm in a box. Left for last, though, it holds up all that lies under it.
std::optional<Choice> BoxToOpen(const SeenBoard& board) {
    const auto box = std::ranges::find_if(board.Tiles, [](const SeenBoard::Tile& tile) {
        return !IsKnown(tile.Face) && !tile.Held && tile.CoveredBy.empty();
    });
    if (box == board.Tiles.end() || board.Row.size() > RoomyRow)
        return std::nullopt;
    return Choice{static_cast<int>(box - board.Tiles.begin())};
}

}

std::optional<Choice> ChooseTile(const SeenBoard& board) {
    if (const std::optional<Choice> box = BoxToOpen(board))
        return box;
    return Search(board).Run();
}

}
