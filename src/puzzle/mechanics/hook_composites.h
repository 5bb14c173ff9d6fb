#pragma once

#include "puzzle/api/hooks.h"
#include "puzzle/mechanics/mahjong_hook.h"

namespace Mahjong::Mechanics {

using ReactionList = std::vector<Ref<IMahjongHook>>;

/// Many reactions as one: it passes every call on, in list order.
class MahjongHookTransient : public virtual IMahjongHook {
public:
    explicit MahjongHookTransient(ReactionList reactions = {}) : Reactions(std::move(reactions)) {}

    ReactionList Reactions;

    void Initialize(const InitializeData& data) override;
    void OnBlockedClick(const Handle<IChip>& chip) override;
    void OnTripletFound(const ChipTriplet& triplet) override;
    void OnTripletCollapse(const ChipTriplet& triplet) override;
    void OnChipPreRemovedFromField(const ChipInfo& chip) override;
    void OnChipLateRemovedFromField(const ChipInfo& chip) override;
    void OnChipReturnedToField(const ChipInfo& chip) override;
    void OnChipPreDestroyed(const ChipInfo& chip) override;
    void SlotSizeChanged() override;
    void OnActionPicked(ActionTypes action) override;
    void OnActionStarted(ActionTypes action, const ActionPayload& payload) override;
    void OnActionEnded(ActionTypes action, const ActionPayload& payload) override;
    void OnBombStarted(const std::vector<ChipInfo>& chips) override;
    void OnChipsBombDestroyed(const std::vector<ChipInfo>& chips) override;
    void OnChipTakenByBomb(const ChipInfo& chip) override;
    void OnPreChipTakenByBomb(const ChipInfo& chip, float delay) override;
    void OnBoosterStarted(BoosterType booster) override;
    void OnBoosterEnded(BoosterType booster) override;
    void OnGloveReturn(const ChipInfo& chipInfo) override;
    void OnBoomerangReturn(const std::vector<ChipInfo>& chips) override;
    void OnShuffleEffect(int state) override;
    void OnOverlapExecuted() override;
    void OnOpeningEffect(EffectTypes effect) override;
    void DisposeStage() override;
    void Dispose() override;

private:
    template <class Operation, class... Args>
    void Tell(Operation operation, const Args&... args) const;
};

/// The same, and a composite of session hooks besides. A member that is both is added to each list.
class MahjongHookTransientWithAPI : public MahjongHookTransient, public APICompositeHooks {};

/// The base of what is both a reaction and a session hook.
class MahjongHookWithApi : public MahjongHookBase, public APIHookBase {};

}
