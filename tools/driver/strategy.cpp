#include "driver/strategy.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <unordered_set>

namespace Pelagrin {

namespace {

constexpr size_t MostTiles = 256;
constexpr size_t MostFaces = 64;
constexpr size_t BeamWidth = 40;
constexpr int Depth = 10;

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

/// A line of play, and the position that it leads to.
struct Line {
    std::bitset<MostTiles> Taken;
    std::array<uint8_t, MostFaces> InRow{};
    int RowSize = 0;
    int Pairs = 0;
    int Triplets = 0;
    int FirstTile = -1;
    float Gains = 0;
    float Score = 0;
};

class Search {
public:
    explicit Search(const SeenBoard& board);

    std::optional<Choice> Run() const;

private:
    bool IsFree(const Line& line, int tile) const;
    bool CanTake(const Line& line, int tile) const;
    bool IsLost(const Line& line) const { return line.RowSize >= _board.Slots; }
    void Expand(const Line& line, float weight, std::vector<Line>& next) const;
    void Take(Line& line, int tile, float weight) const;
    static void AddToRow(Line& line, int face);
    float Judge(const Line& line, const std::array<uint8_t, MostFaces>& freeFaces) const;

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

float Search::Judge(const Line& line, const std::array<uint8_t, MostFaces>& freeFaces) const {
    if (IsLost(line))
        return Worth::Loss;
    int matches = 0;
    for (size_t face = 0; face < MostFaces; ++face) {
        if (line.InRow[face] > 0)
            matches += std::min<int>(freeFaces[face], 3 - line.InRow[face]);
    }
    const auto times = [](int count, float worth) { return static_cast<float>(count) * worth; };
    return line.Gains + times(line.RowSize - 2 * line.Pairs, -1) + times(line.Pairs, Worth::Pair) +
           times(line.RowSize * line.RowSize, Worth::Crowding) + times(line.Triplets, Worth::Triplet) +
           times(matches, Worth::Match);
}

void Search::Expand(const Line& line, float weight, std::vector<Line>& next) const {
    std::vector<int> moves;
    std::array<uint8_t, MostFaces> freeFaces{};
    for (int tile = 0; tile < _tileCount; ++tile) {
        if (!CanTake(line, tile))
            continue;
        moves.push_back(tile);
        if (IsKnown(_board.Tiles[tile].Face))
            ++freeFaces[_board.Tiles[tile].Face];
    }

    for (const int tile : moves) {
        const SeenBoard::Tile& seen = _board.Tiles[tile];
        Line& longer = next.emplace_back(line);
        if (longer.FirstTile < 0)
            longer.FirstTile = tile;
        Take(longer, tile, weight);
        if (seen.Partner)
            Take(longer, *seen.Partner, weight);

        auto stillFree = freeFaces;
        if (IsKnown(seen.Face))
            --stillFree[seen.Face];
        longer.Score = Judge(longer, stillFree);
    }
}

std::optional<Choice> Search::Run() const {
    std::vector<Line> beam(1);
    for (const int face : _board.Row)
        AddToRow(beam.front(), face);

    std::optional<Line> best;
    float weight = 1;
    for (int depth = 0; depth < Depth && !beam.empty(); ++depth, weight *= Worth::Patience) {
        std::vector<Line> next;
        for (const Line& line : beam)
            Expand(line, weight, next);
        std::vector<const Line*> ranked;
        for (const Line& line : next)
            ranked.push_back(&line);
        std::ranges::stable_sort(ranked, std::greater(), &Line::Score);
        if (!ranked.empty() && (!best || ranked.front()->Score > best->Score))
            best = *ranked.front();

        beam.clear();
        std::unordered_set<std::bitset<MostTiles>> reached;
        for (const Line* line : ranked) {
            if (beam.size() == BeamWidth || IsLost(*line))
                break;
            if (reached.insert(line->Taken).second)
                beam.push_back(*line);
        }
    }
    return best ? std::optional(Choice{best->FirstTile, best->Triplets > 0}) : std::nullopt;
}

}

std::optional<Choice> ChooseTile(const SeenBoard& board) {
    return Search(board).Run();
}

}
