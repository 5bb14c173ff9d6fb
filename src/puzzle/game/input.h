#pragma once

#include "puzzle/api/actions.h"
#include "puzzle/chip/chip.h"
#include "puzzle/utils/pending_pick.h"
#include "runtime/inject.h"

namespace Mahjong::Boosters {
class IBooster;
class IBoosterManager;
}
namespace Mahjong::Field {
class IFieldManager;
}
namespace Mahjong::Mechanics {
class IMechanicAction;
class MechanicsActionComposite;
}

namespace Mahjong::Game {

ENUM(InputType, None = 0, Chip = 1, Booster = 2, ChipExternal = 3, Mechanic = 4, Action = 5);

/// The move of one turn. Only the member that goes with `Type` is set.
struct InputResult {
    InputType Type = InputType::None;
    Handle<IChip> Chip;
    ChipList Chips;
    Ref<Boosters::IBooster> Booster;
    Ref<Mechanics::IMechanicAction> Mechanic;
    Ref<IMahjongAction> Action;

    static InputResult Empty() { return {}; }
    static InputResult FromChip(Handle<IChip> chip) { return {.Type = InputType::Chip, .Chip = chip}; }
    static InputResult FromExternal(ChipList chips) { return {.Type = InputType::ChipExternal, .Chips = chips}; }
    static InputResult FromBooster(Ref<Boosters::IBooster> booster) {
        return {.Type = InputType::Booster, .Booster = booster};
    }
    static InputResult FromMechanic(Ref<Mechanics::IMechanicAction> mechanic) {
        return {.Type = InputType::Mechanic, .Mechanic = mechanic};
    }
    static InputResult FromAction(Ref<IMahjongAction> action) { return {.Type = InputType::Action, .Action = action}; }
};

/// The kinds of move that count.
struct InputMask {
    std::vector<InputType> Items;

    static InputMask Get(std::initializer_list<InputType> types) { return {types}; }
    static InputMask All() { return {EnumValues<InputType>()}; }

    bool Has(InputType type) const { return Contains(Items, type); }
    void Add(InputType type);
    void Remove(InputType type) { RemoveFirst(Items, type); }
};

class IMahjongInput : public virtual Object {
public:
    InputMask Allowed = InputMask::All();

    /// The next move from any source; an empty one when it is not allowed.
    virtual Task<InputResult> GetInput(CancellationToken ct) = 0;
};

/// Narrows the allowed moves until it is disposed or goes out of scope.
class InputScope {
public:
    InputScope(Borrowed<IMahjongInput> input, InputMask allowed)
        : _input(input.Get()), _initial(std::exchange(input->Allowed, std::move(allowed))) {}
    InputScope(const InputScope&) = delete;
    ~InputScope() { Dispose(); }

    void Dispose();

private:
    Handle<IMahjongInput> _input;
    InputMask _initial;
};

class MahjongInput : public IMahjongInput {
public:
    Task<InputResult> GetInput(CancellationToken ct) override;

private:
    Inject<Field::IFieldManager> _fieldManager;
    Inject<Boosters::IBoosterManager> _boosterManager;
    Inject<IMahjongActionService> _actionService;
    Inject<Mechanics::MechanicsActionComposite> _mechanicsAction;
};

/// The mailbox through which the screen makes a move. What is passed between turns waits for the next one.
class MahjongActionService : public IMahjongActionService {
public:
    using IMahjongActionService::Pass;

    void Pass(Ref<IMahjongAction> action) override;
    Task<Ref<IMahjongAction>> Pick(CancellationToken ct) override;
    void CancelPick() { _pickSource.Cancel(); }

private:
    PendingPick<Ref<IMahjongAction>> _pickSource;
    Ref<IMahjongAction> _kept;
};

}
