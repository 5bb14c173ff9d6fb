#pragma once

#include "driver/puzzle_access.h"
#include "puzzle/field/field_manager.h"
#include "puzzle/game/chip_collector.h"
#include "puzzle/mechanics/blockers/blockers_locator.h"
#include "runtime/format.h"
#include "support/scenario.h"

#include <sstream>

namespace Mahjong::Mechanics {

/// Plays a small level that is drawn as text:
///
///     _options.IceOptions.ChipsGuids = Guids("a1");
///     Begin({MechanicsTypes::Ice}, {"a1 b1 c1 / a2 . b2", ". c2"});
///
/// Each text is a layer, the lowest first, and all share one grid; "/" starts a row and "." is a gap. A word is a
/// tile's name, and its letter the face: "a" is "Type 2", "b" the next, and "R" the firework.
class BlockerScenario : public Scenario {
protected:
    using Layers = std::vector<std::string>;

    BlockerScenario() { Start({.Start = DriverOptions::Program::Puzzle}); }

    static std::vector<CardGUID> Guids(const std::string& names) {
        std::vector<CardGUID> guids;
        std::istringstream words(names);
        for (std::string word; words >> word;)
            guids.push_back({word});
        return guids;
    }

    /// With the blockers of `_options`.
    Ref<MahjongStage> StageOf(std::vector<MechanicsTypes> active, const Layers& layers) const {
        const auto stage = Make<MahjongStage>();
        stage->MechanicsOptions = _options;
        stage->MechanicsOptions.ActiveMechanics = std::move(active);
        for (int layer = 0; layer < Count(layers); ++layer) {
            Vec2 cell;
            for (const CardGUID& word : Guids(layers[layer])) {
                if (word.Value == "/") {
                    cell = {0, cell.y + 1};
                    continue;
                }
                if (word.Value != ".") {
                    const Vec2 position = Vec2(-4.5f, 5.8f) + cell * Vec2(1.5f, -1.45f);
                    stage->Level.chipsLocations.push_back({position, layer, AssignedType{"", TypeOf(word)}, word});
                }
                ++cell.x;
            }
        }
        return stage;
    }

    /// Returns as the opening begins.
    void Launch(std::vector<Ref<MahjongStage>> stages) {
        const auto level = Make<MahjongLevel>();
        level->GUID = "drawn";
        level->Stages = std::move(stages);
        StartLevel(*_driver, "drawn", ToJsonText(level));
    }
    /// Returns once the tiles can be tapped.
    void Begin(std::vector<MechanicsTypes> active, const Layers& layers) {
        Launch({StageOf(std::move(active), layers)});
        AwaitOpening();
    }
    void AwaitOpening() {
        Await("a turn", [] { return InSession<IFieldManager>()->Input().IsPickPending(); });
        _driver->Wait(1);
    }

    template <class T>
    static Ref<T> InSession() {
        return PuzzleSession()->Resolve<T>();
    }
    /// Empty once the tile has gone.
    static Handle<IChip> Tile(const std::string& name) {
        return InSession<IFieldManager>()->Field()->GetChipByGuid({name});
    }
    static bool IsBlocked(const std::string& name) { return Tile(name)->IsBlocked; }
    static int RowCount() { return Count(InSession<IChipCollector>()->Hand()); }
    /// The first blocker of the class T on the tile; empty when there is none.
    template <class T = IBlocker>
    static Ref<T> BlockerOn(const std::string& name) {
        for (const Ref<IBlocker>& blocker : InSession<BlockersLocator>()->GetBlockers(Tile(name))) {
            if (const Ref<T> typed = blocker.As<T>())
                return typed;
        }
        return nullptr;
    }
    /// 0 once the blocker has gone.
    static int HpOf(const std::string& name) {
        const Ref<DamageBlocker> blocker = BlockerOn<DamageBlocker>(name);
        return blocker ? blocker->Hp() : 0;
    }

    /// A real tap, and then a wait.
    void Tap(const std::string& name, double seconds = 0.5) {
        _driver->TapAt(TapPointOf(*Tile(name)));
        _driver->Wait(seconds);
    }
    /// As a rocket's hit does.
    static void Destroy(const std::string& name) {
        InSession<IFieldManager>()->DestroyChip(Tile(name));
        InSession<IFieldManager>()->OverlapUpdate();
    }

    MechanicsOptions _options;

private:
    static std::string TypeOf(const CardGUID& name) {
        const char face = name.Value.front();
        return face == 'R' ? MahjongConst::Chips::FIREWORK : Format("Type {0}", face - 'a' + 2);
    }
};

}
