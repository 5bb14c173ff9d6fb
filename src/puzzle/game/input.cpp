/*
 * Turns competing sources of moves into one move for each turn. GetInput starts a pick on the
 * sources, waits for the first to finish, cancels the others and then applies the Allowed mask.
 * Actions made by the screen come through a mailbox with one place: Pass completes a waiting pick
 * or keeps the action until the next Pick takes it.
 */
#include "puzzle/game/input.h"

#include "puzzle/boosters/booster.h"
#include "puzzle/field/field_manager.h"
#include "puzzle/mechanics/mechanic_action.h"

namespace Mahjong::Game {

namespace {

template <class T>
Task<InputResult> AsMove(Task<T> pick, InputResult (*make)(T)) {
    co_return make(co_await pick);
}

}

void InputMask::Add(InputType type) {
    if (!Has(type))
        Items.push_back(type);
}

void InputScope::Dispose() {
    // Emptying _input first makes a second call, such as the destructor's after an explicit
    // Dispose, do nothing, so it cannot overwrite a mask that was set later.
    if (const Handle<IMahjongInput> input = std::exchange(_input, nullptr))
        input->Allowed = _initial;
}

Task<InputResult> MahjongInput::GetInput(CancellationToken ct) {
    const CancellationSource race(ct);
    const CancellationToken token = race.Token();
    std::vector<Task<InputResult>> moves{
        AsMove(_fieldManager->PickChip(token), &InputResult::FromChip),
        AsMove(_fieldManager->ExternalPick(token), &InputResult::FromExternal),
        AsMove(_boosterManager->Pick(token), &InputResult::FromBooster),
        AsMove(_mechanicsAction->Pick(token), &InputResult::FromMechanic),
    };
    // An action that has been kept must not be handed to a race that is already decided.
    if (std::ranges::none_of(moves, &Task<InputResult>::IsDone))
        moves.push_back(AsMove(_actionService->Pick(token), &InputResult::FromAction));

    const int winner = co_await WhenAny(std::vector<Task<>>(moves.begin(), moves.end()));
    race.Cancel();
    const InputResult move = moves[winner].Result();
    // The mask is applied after the race, so a forbidden move still ends the wait and comes out as
    // an empty one.
    co_return Allowed.Has(move.Type) ? move : InputResult::Empty();
}

void MahjongActionService::Pass(Ref<IMahjongAction> action) {
    // The first kept action wins: while it waits, another one that finds no open pick is dropped.
    if (!_pickSource.Complete(action) && !_kept)
        _kept = std::move(action);
}

Task<Ref<IMahjongAction>> MahjongActionService::Pick(CancellationToken ct) {
    const Task<Ref<IMahjongAction>> pick = _pickSource.Start(this, ct);
    if (_kept && _pickSource.IsPending())
        _pickSource.Complete(std::exchange(_kept, nullptr));
    return pick;
}

}
