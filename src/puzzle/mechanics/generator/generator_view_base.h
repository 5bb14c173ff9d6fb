#pragma once

#include "engine/text/text.h"
#include "engine/tween/gradient.h"
#include "engine/tween/tween.h"
#include "puzzle/field/field_manager.h"
#include "puzzle/mechanics/generator/generator_blocker.h"
#include "puzzle/mechanics/views/blocker_view_base.h"

namespace Mahjong::Mechanics {

struct CounterAnimation {
    float Time = 0;
    float Scale = 0;
    int Vibro = 0;
    Pelagrin::Curve Curve;
    float Rotation = 0;
    int RotationVibro = 0;
    Pelagrin::Curve RotationCurve;
    Pelagrin::Curve ColorCurve;
    FIELDS(Time, Scale, Vibro, Curve, Rotation, RotationVibro, RotationCurve, ColorCurve);
};

/// A piece that flies off a generator that is done. `Angular` and `Power` are [min, max].
struct DemolishOption {
    Handle<Node> Target;
    Vec2 Angular;
    Vec2 Power;
    Vec2 Direction;
    /// How much of a random direction is mixed into `Direction`.
    float Randomize = 0;
    FIELDS(Target, Angular, Power, Direction, Randomize);
};

/// Carries a tile to a point. The tile is left alone once it is off the field, but the trip takes its time regardless.
struct ChipTrip {
    float Delay = 0;
    float Time = 0;
    Pelagrin::Curve Curve;

    static Task<> Run(ChipTrip trip, Handle<IChip> chip, Vec2 to, CancellationToken ct);
};

/// What the looks of a generator share: the hidden stack, the counter and the breaking apart. The view rides on the
/// top tile only while the whole board is in motion, in the opening and in a shuffle.
class GeneratorViewBase : public BlockerViewBase, public IGeneratorBlockerView {
public:
    void Initialize(Handle<IChip> chip) override { BlockerViewBase::Initialize(std::move(chip)); }
    void Initialize(const ChipList& targets, const Handle<IChip>& conveyor) override;
    void Move(const Handle<IChip>& chip, Callback<> moveEnd) override;
    void Remove(const Handle<IChip>& chip) override;
    void MarkTaken(const Handle<IChip>& chip) override;
    void SetTarget(const Handle<IChip>& chip) override;
    void SetConveyor(const Handle<IChip>& chip) override { _conveyorChip = chip; }
    void Dispose(DisposeArgs args) override;

protected:
    /// Plays a tile's way from the box to the spot.
    virtual Task<> Deliver(Handle<IChip> chip) = 0;
    /// Ends when there is nothing left to see.
    virtual Task<> BreakApart() = 0;

    void UpdateLayer(int) override { BlockerViewBase::UpdateLayer(_maxLayer); }
    const ChipList& Stack() const { return _targets; }
    void RideOnStack(bool ride);
    void SetCounter(Handle<Node> counter, Handle<Text> text, int count);
    void AnimateCounter(int count, const CounterAnimation& animation);
    /// Shows the conveyor's tile in the box, and has `travel` take it to the spot.
    Task<> BringOut(std::function<Task<>(Handle<IChip>)> travel);
    Task<> Demolish(int layer);
    Handle<Node> CreateParticle(const Template& particles, Node& holder, int layer);

    CounterAnimation _counterBase, _counterLast, _counterFirst;
    /// The counter's flash, from a full stack to an empty one.
    Gradient _punchColor;
    float _demolishTime = 0;
    float _demolishGravity = 0;
    std::vector<DemolishOption> _demolishParts;
    Curve _demolishScaleCurve;
    Template _smokeTrail;
    FIELDS_AFTER(BlockerViewBase, _counterBase, _counterLast, _counterFirst, _punchColor, _demolishTime,
                 _demolishGravity, _demolishParts, _demolishScaleCurve, _smokeTrail);

    Handle<IChip> _conveyorChip;
    Vec2 _conveyorPosition;
    int _initialCount = 0;
    int _maxLayer = 0;
    bool _disposed = false;

private:
    void GiveBack(const Handle<IChip>& chip);
    void RenderingChanged(int layer) { GetNode().SetLayerRecursively(layer); }
    void ResetCounter();
    Task<> AwaitDelivery(Handle<IChip> chip, Callback<> moveEnd);
    Task<> DemolishPart(DemolishOption part, int layer);
    Task<> Finish();

    Inject<IFieldManager> _fieldManager;

    ChipList _targets;
    DisposableGroup _topSubscriptions;
    Task<> _delivery;
    Handle<Node> _counterNode;
    Handle<Text> _counterLabel;
    Color _counterColor;
    Sequence _counterAnimation;
};

}
