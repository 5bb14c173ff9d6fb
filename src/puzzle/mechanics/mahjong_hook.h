#pragma once

#include "puzzle/effects/shuffle_state.h"
#include "puzzle/game/chip_info.h"

#include <any>

namespace Mahjong::Field {
class IField;
}

namespace Mahjong::Mechanics {

class ChipGraph;
class GraphState;

ENUM(ActionTypes, None = 0, Fireworks = 1);

/// The rockets pass one entry: the `std::vector<ChipInfo>` of their targets.
using ActionPayload = std::vector<std::any>;

/// What the reactions of one stage start from.
struct InitializeData {
    Ref<Mechanics::ChipGraph> ChipGraph;
    Ref<Mechanics::GraphState> GraphState;
    Ref<Mahjong::Field::IField> Field;
    Ref<MahjongStage> LevelSetup;
};

/// A reaction: how a mechanic learns what happens on the board. Every call comes within the event that causes it.
class IMahjongHook : public virtual IDisposable {
public:
    virtual void Initialize(const InitializeData& data) = 0;
    virtual void OnBlockedClick(const Handle<IChip>& chip) = 0;
    virtual void OnTripletFound(const ChipTriplet& triplet) = 0;
    virtual void OnTripletCollapse(const ChipTriplet& triplet) = 0;
    /// The tile is about to enter the slot row, and still stands on the field.
    virtual void OnChipPreRemovedFromField(const ChipInfo& chip) = 0;
    /// It has entered the row; any triplet that it made has been found.
    virtual void OnChipLateRemovedFromField(const ChipInfo& chip) = 0;
    /// It has left the hand, whether in a triplet or by a booster.
    virtual void OnChipReturnedToField(const ChipInfo& chip) = 0;
    virtual void OnChipPreDestroyed(const ChipInfo& chip) = 0;
    virtual void SlotSizeChanged() = 0;
    virtual void OnActionPicked(ActionTypes action) = 0;
    virtual void OnActionStarted(ActionTypes action, const ActionPayload& payload) = 0;
    virtual void OnActionEnded(ActionTypes action, const ActionPayload& payload) = 0;
    virtual void OnBombStarted(const std::vector<ChipInfo>& chips) = 0;
    virtual void OnChipsBombDestroyed(const std::vector<ChipInfo>& chips) = 0;
    virtual void OnChipTakenByBomb(const ChipInfo& chip) = 0;
    /// `delay` is the seconds until the tile is taken.
    virtual void OnPreChipTakenByBomb(const ChipInfo& chip, float delay) = 0;
    virtual void OnBoosterStarted(BoosterType booster) = 0;
    virtual void OnBoosterEnded(BoosterType booster) = 0;
    virtual void OnGloveReturn(const ChipInfo& chipInfo) = 0;
    virtual void OnBoomerangReturn(const std::vector<ChipInfo>& chips) = 0;
    /// One of `Effects::ShuffleState`.
    virtual void OnShuffleEffect(int state) = 0;
    virtual void OnOverlapExecuted() = 0;
    virtual void OnOpeningEffect(EffectTypes effect) = 0;
    /// When the next stage starts, and at the end of the session, where `Dispose` follows.
    virtual void DisposeStage() = 0;
};

class MahjongHookBase : public virtual IMahjongHook {
public:
    void Initialize(const InitializeData& data) override {}
    void OnBlockedClick(const Handle<IChip>& chip) override {}
    void OnTripletFound(const ChipTriplet& triplet) override {}
    void OnTripletCollapse(const ChipTriplet& triplet) override {}
    void OnChipPreRemovedFromField(const ChipInfo& chip) override {}
    void OnChipLateRemovedFromField(const ChipInfo& chip) override {}
    void OnChipReturnedToField(const ChipInfo& chip) override {}
    void OnChipPreDestroyed(const ChipInfo& chip) override {}
    void SlotSizeChanged() override {}
    void OnActionPicked(ActionTypes action) override {}
    void OnActionStarted(ActionTypes action, const ActionPayload& payload) override {}
    void OnActionEnded(ActionTypes action, const ActionPayload& payload) override {}
    void OnBombStarted(const std::vector<ChipInfo>& chips) override {}
    void OnChipsBombDestroyed(const std::vector<ChipInfo>& chips) override {}
    void OnChipTakenByBomb(const ChipInfo& chip) override {}
    void OnPreChipTakenByBomb(const ChipInfo& chip, float delay) override {}
    void OnBoosterStarted(BoosterType booster) override {}
    void OnBoosterEnded(BoosterType booster) override {}
    void OnGloveReturn(const ChipInfo& chipInfo) override {}
    void OnBoomerangReturn(const std::vector<ChipInfo>& chips) override {}
    void OnShuffleEffect(int state) override {}
    void OnOverlapExecuted() override {}
    void OnOpeningEffect(EffectTypes effect) override {}
    void DisposeStage() override {}
    void Dispose() override {}
};

}
