#pragma once

#include "puzzle/mechanics/generator/generator_door_view.h"

namespace Mahjong::Mechanics {

/// A generator as a machine, with a door and a belt that it pushes out under the conveyor's spot.
class GeneratorBlockerView : public GeneratorViewBase {
public:
    bool Busy() const override { return false; }
    using GeneratorViewBase::Initialize;
    void Initialize(const ChipList& targets, const Handle<IChip>& conveyor) override;
    void Play(EffectTypes effect) override;
    void UpdateCounter(int count) override;
    void ShuffleEffect(bool state) override;

private:
    void BlockedAnimation(Handle<IChip> chip) override;
    void UpdateLayer(int layer) override;
    Task<> Deliver(Handle<IChip> chip) override { return _door->MoveChip(std::move(chip), Ct()); }
    Task<> BreakApart() override;
    Task<> PlayStart();

    float _conveyorTime = 0;
    Curve _conveyorCurve;
    Handle<GeneratorDoorView> _vertical, _horizontal;
    Handle<Node> _conveyor;
    FIELDS_AFTER(GeneratorViewBase, _conveyorTime, _conveyorCurve, _vertical, _horizontal, _conveyor);

    Handle<GeneratorDoorView> _door;
    /// The belt's place when it is out, in the machine.
    Vec3 _conveyorHome;
    int _conveyorLayer = 0;
};

}
