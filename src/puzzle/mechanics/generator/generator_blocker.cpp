/*
 * Builds generators from level options and keeps the stack of tiles that each one hands out to its
 * conveyor. Move takes the current target off the stack, lets the view animate it and makes it the
 * new conveyor tile. The blocker changes its own state at once, while moveEnd is left to the
 * view's callback. The view may be null after Dispose, so later calls test it.
 */
#include "puzzle/mechanics/generator/generator_blocker.h"

#include "puzzle/api/mechanics_options.h"
#include "puzzle/field/field.h"
#include "puzzle/mechanics/blockers/blocker_kinds.h"
#include "puzzle/mechanics/booster_awaiter.h"
#include "puzzle/mechanics/generator/generator_blocker_controller.h"

namespace Mahjong::Mechanics {

namespace {

class WaitGenerator : public BoosterAwaiterBase {
public:
    std::vector<BoosterType> BoosterTypes() const override { return {BoosterType::Bomb, BoosterType::Shuffle}; }
    Task<> Wait() override { return WaitForBusy(_locator->GetBlockers<GeneratorBlocker>(MechanicsTypes::Generator)); }

private:
    Inject<BlockersLocator> _locator;
};

class GeneratorBlockerCreator : public BlockersCreatorBase {
public:
    using BlockersCreatorBase::BlockersCreatorBase;

    void CreateBlockers(IField& field, const MechanicsOptions& options) override {
        for (const GeneratorOptions::Group& group : options.GeneratorOptions.Groups) {
            const Handle<IChip> top = field.GetChipByGuid(group.Generator);
            const Handle<IChip> conveyor = field.GetChipByGuid(group.Conveyor);
            // A group needs both its tiles, and is skipped if either is not on the field.
            if (top && conveyor)
                Place<GeneratorBlocker>(StackOf(top), conveyor);
        }
        // Boosters get this awaiter only if there is a generator to wait for.
        if (!_blockersLocator->GetBlockers(_mechanicsType).empty())
            _boosterAwaiter->Add(New<WaitGenerator>());
    }

private:
    ChipList StackOf(const Handle<IChip>& top) const {
        ChipList stack = _blockersLocator->GetUnder(top);
        // Highest first, with the top tile put before them: a top on layer 5 over layers 3 and 4
        // gives 5, 4, 3.
        std::ranges::stable_sort(stack, std::greater(), [](const Handle<IChip>& chip) { return chip->Layer(); });
        stack.insert(stack.begin(), top);
        return stack;
    }
};

}

REGISTER_BLOCKER(Generator, GeneratorBlockerCreator, GeneratorBlockerController);

GeneratorBlocker::GeneratorBlocker(ChipList targets, Handle<IBlockerView> view, Handle<IChip> conveyor)
    : _targets(std::move(targets)), _conveyor(std::move(conveyor)), _view(ViewAs<IGeneratorBlockerView>(view)) {
    _view->Initialize(Target());
    _view->Initialize(_targets, _conveyor);
    _view->SetTarget(Target());
}

bool GeneratorBlocker::Move(MoveEnd moveEnd) {
    // Kept before Remove, after which Target() no longer means this tile.
    const Handle<IChip> chip = Target();
    const bool last = Remove(chip);
    // The callback holds a reference to the blocker, so it lives until the animation reports back.
    // Without a view moveEnd is not called, and the caller has only the returned value.
    if (_view)
        _view->Move(chip, Callback<>::Unowned([=, self = Ref<GeneratorBlocker>(this)] { moveEnd(self, chip, last); }));
    // Comes after the view's Move, which thus starts while the previous conveyor tile is still
    // set.
    SetConveyor(chip);
    return last;
}

bool GeneratorBlocker::Remove(const Handle<IChip>& chip) {
    // Must precede the view's updates, so that they get the next target and the lowered count.
    RemoveFirst(_targets, chip);
    if (_view) {
        _view->SetTarget(Target());
        _view->Remove(chip);
        _view->UpdateCounter(Hp());
    }
    // True once the stack is used up; Move passes it on as `last`.
    return Hp() < 1;
}

void GeneratorBlocker::SetConveyor(Handle<IChip> chip) {
    _conveyor = std::move(chip);
    if (_view)
        _view->SetConveyor(_conveyor);
}

void GeneratorBlocker::MarkTaken(const Handle<IChip>& chip) {
    if (_view)
        _view->MarkTaken(chip);
}

void GeneratorBlocker::ShuffleEffect(bool state) {
    if (_view)
        _view->ShuffleEffect(state);
}

void GeneratorBlocker::Play(EffectTypes effect) {
    if (_view)
        _view->Play(effect);
}

void GeneratorBlocker::Booster(BoosterType booster, bool start) {
    if (_view)
        _view->Booster(booster, start);
}

void GeneratorBlocker::Dispose(DisposeArgs args) {
    // Clears _view before disposing of it, so a second Dispose does nothing and a call that comes
    // back during the first finds no view.
    if (const Handle<IGeneratorBlockerView> view = std::exchange(_view, nullptr))
        view->Dispose(args);
}

}
