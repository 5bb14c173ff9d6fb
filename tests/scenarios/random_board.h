#pragma once

#include "puzzle/api/mahjong_const.h"
#include "puzzle/api/session.h"
#include "runtime/format.h"
#include "runtime/random.h"

namespace Mahjong::Mechanics {

/// Draws a small stage and scatters blockers over it, with none of the care that a designer takes: a key may lie on its
/// own lock, and ice on a bubble. A tile has one blocker at most.
class RandomBoard {
public:
    static Ref<MahjongStage> Draw(const std::vector<MechanicsTypes>& mechanics, Random& chance) {
        RandomBoard board(chance);
        board.Pile();
        // Those that need tiles side by side choose first.
        for (const bool spreads : {true, false}) {
            for (const MechanicsTypes mechanic : mechanics) {
                for (int i = chance.Range(0, Count(mechanics) > 3 ? 2 : 4); i >= 0 && Spreads(mechanic) == spreads; --i)
                    board.Lay(mechanic);
            }
        }
        board.Deal(Contains(mechanics, MechanicsTypes::Rockets));
        return board._stage;
    }

private:
    using enum MechanicsTypes;

    static constexpr Vec2 Corner{-4.5f, 5.8f};
    static constexpr Vec2 Step{1.5f, -1.45f};

    explicit RandomBoard(Random& chance) : _chance(chance) {}

    static bool Spreads(MechanicsTypes mechanic) { return mechanic == Map || mechanic == BubbleGum; }
    std::vector<ChipLocation>& Tiles() { return _stage->Level.chipsLocations; }

    CardGUID Add(Vec2 cell, int layer) {
        const CardGUID guid{Format("t{0}", Tiles().size())};
        Tiles().push_back({Corner + cell * Step, layer, {}, guid});
        return guid;
    }

    /// Three layers with gaps, each half a tile further in.
    void Pile() {
        for (int layer = 0; layer < 3; ++layer) {
            for (int column = 0; column < 5 - layer; ++column) {
                for (int row = 0; row < 4 - layer; ++row) {
                    if (_chance.Range(0, 4) > 0)
                        _bare.push_back(Add(Vec2(column, row) + Vec2(layer * 0.5f), layer));
                }
            }
        }
        _chance.Shuffle(_bare);
    }

    /// Up to that many tiles that have no blocker yet.
    std::vector<CardGUID> Claim(int count) {
        const auto first = _bare.end() - std::min(count, Count(_bare));
        std::vector<CardGUID> claimed(first, _bare.end());
        _bare.erase(first, _bare.end());
        return claimed;
    }

    /// From two up to that many, in a line on one layer; none when there is no such line.
    std::vector<CardGUID> ClaimLine(Vec2 direction, int most) {
        for (const CardGUID& start : std::vector(_bare)) {
            const ChipLocation head = *std::ranges::find(Tiles(), start, &ChipLocation::CardGuid);
            std::vector line{start};
            // The tiles are listed from the left and from the top.
            for (const ChipLocation& tile : Tiles()) {
                const Vec2 next = head.Position + direction * Step * static_cast<float>(line.size());
                if (Count(line) < most && tile.Layer == head.Layer && glm::distance(tile.Position, next) < 0.01f &&
                    Contains(_bare, tile.CardGuid))
                    line.push_back(tile.CardGuid);
            }
            if (Count(line) > 1) {
                std::erase_if(_bare, [&](const CardGUID& guid) { return Contains(line, guid); });
                return line;
            }
        }
        return {};
    }

    void Lay(MechanicsTypes mechanic) {
        MechanicsOptions& options = _stage->MechanicsOptions;
        if (!Contains(options.ActiveMechanics, mechanic))
            options.ActiveMechanics.push_back(mechanic);
        if (mechanic == Rockets || Count(_bare) < 3)
            return;
        switch (mechanic) {
        case Generator:
            return LayGenerator();
        case Map:
            return LayMap();
        case BubbleGum:
            return options.BubbleOptions.Groups.push_back({ClaimLine(Toss() ? Vec2(1, 0) : Vec2(0, 1), 2)});
        case Lock:
            return options.KeyLockOptions.Groups.push_back({Claim(1).front(), Claim(1).front()});
        case Artifact:
            return options.ArtifactOptions.Groups.push_back({Claim(1).front(), Claim(2)});
        default:
            for (const CardGUID& guid : Claim(mechanic == Gull ? 1 : 2))
                LayOn(guid, mechanic);
        }
    }

    void LayOn(const CardGUID& guid, MechanicsTypes mechanic) {
        MechanicsOptions& options = _stage->MechanicsOptions;
        if (mechanic == Curtain)
            options.CurtainOptions.Curtains.push_back({guid, Toss()});
        else if (mechanic == Chain)
            options.ChainOptions.Chains.push_back({guid, Toss() ? std::vector{1} : std::vector{0, 2}});
        else
            const_cast<GuidOptions*>(options.GetOptions(mechanic))->ChipsGuids.push_back(guid);
    }

    void LayMap() {
        MapOptions::Group& map = _stage->MechanicsOptions.MapOptions.Groups.emplace_back();
        for (const CardGUID& guid : ClaimLine({0, 1}, 4))
            map.Items.push_back({guid, Count(map.Items)});
    }

    /// Below the pile, with a tile under its spot and perhaps one on its box.
    void LayGenerator() {
        std::vector<GeneratorOptions::Group>& groups = _stage->MechanicsOptions.GeneratorOptions.Groups;
        if (Count(groups) == 2)
            return;
        const Vec2 box(3 * Count(groups), 5), spot = box + Vec2(0, 1);
        const int height = _chance.Range(1, 4);
        CardGUID top;
        for (int layer = 1; layer <= height; ++layer)
            top = Add(box, layer);
        groups.push_back({.Generator = top, .Conveyor = Add(spot, height)});
        _bare.push_back(Add(spot + Vec2(0, 0.5f), 0));
        if (Toss())
            _bare.push_back(Add(box - Vec2(0, 0.5f), height + 1));
    }

    /// Five faces: random play mostly gets to the end, and sometimes fills the row.
    void Deal(bool fireworks) {
        for (int row = 0; Count(Tiles()) % 3 != 0; ++row)
            Add({6, row}, 0);
        std::vector<std::string> types;
        for (int triplet = 0; triplet < Count(Tiles()) / 3; ++triplet) {
            const bool firework = fireworks && triplet % 4 == 0;
            types.insert(types.end(), 3,
                         firework ? MahjongConst::Chips::FIREWORK : Format("Type {0}", 2 + triplet % 5));
        }
        _chance.Shuffle(types);
        for (int i = 0; i < Count(types); ++i)
            Tiles()[i].AssignedType = AssignedType{"", types[i]};
    }

    bool Toss() { return _chance.Range(0, 2) == 0; }

    Random& _chance;
    Ref<MahjongStage> _stage = Make<MahjongStage>();
    std::vector<CardGUID> _bare;
};

}
