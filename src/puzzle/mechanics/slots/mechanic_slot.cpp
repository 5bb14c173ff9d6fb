/*
 * Runs one slot of the row: it rents a creature from a pool, shows it, lets it leave and clears it
 * away. Free and the view are separate states, because a collected creature is still leaving while
 * its slot already counts as empty. Slots with a static part rent that once in Initialize, which
 * must therefore run before Spawn. The factory looks up the pools and picks the kind of slot.
 */
#include "puzzle/mechanics/slots/mechanic_slot.h"

#include "puzzle/mechanics/slots/slots_configs.h"

namespace Mahjong::Mechanics {

namespace {

void Dismiss(const Handle<IMechanicSlotView>& view) {
    if (view)
        view->Dispose({DestroyModes::Dispose});
}

}

MechanicSlotBase::MechanicSlotBase(int index, Handle<Node> point, CreatureSource viewSource)
    : ViewSource(std::move(viewSource)), _index(index), _point(std::move(point)) {}

void SimpleMechanicSlot::Spawn() {
    // Drops the handles whose creatures have gone, so that the list doesn't grow with each spawn.
    std::erase_if(_leaving, [](const Handle<IMechanicSlotView>& view) { return !view; });
    if (_view)
        _leaving.push_back(_view);
    Free = false;
    // Rented inactive, so that it can be set up before it shows. The stoop comes from the last
    // SetCrowded, even if the slot was empty then.
    _view = ViewSource->Rent({.Parent = Point(), .LocalPosition = Vec3(0), .ActiveSelf = false});
    InitializeView();
    _view->Stoop(_crowded);
}

void SimpleMechanicSlot::SetCrowded(bool crowded) {
    _crowded = crowded;
    // In a free slot the view is a creature on its way out, which keeps its pose.
    if (_view && !Free)
        _view->Stoop(crowded);
}

void SimpleMechanicSlot::SetView(Handle<IMechanicSlotView> view) {
    // A creature still leaving this slot is cleared at once to make room. The new view must not be
    // null, and Free is left for the caller to set.
    Dismiss(std::exchange(_view, view));
    _view->Move(Point());
}

void SimpleMechanicSlot::Collect(int order) {
    // Set at once, so that a refill needn't wait for the animation. The view stays, so Busy can
    // still report it.
    Free = true;
    if (_view)
        _view->Dispose({DestroyModes::Animated, {order}});
}

void SimpleMechanicSlot::BoosterEnded(BoosterType booster) {
    if (_view)
        _view->BoosterEnded(booster);
}

void SimpleMechanicSlot::BoosterStarted(BoosterType booster) {
    if (_view)
        _view->BoosterStarted(booster);
}

void SimpleMechanicSlot::Dispose() {
    Dismiss(_view);
    std::ranges::for_each(_leaving, Dismiss);
}

MechanicSlotWithStatic::MechanicSlotWithStatic(int index, Handle<Node> point, CreatureSource viewSource,
                                               StaticViewSource staticViewSource)
    : SimpleMechanicSlot(index, std::move(point), std::move(viewSource)),
      _staticViewSource(std::move(staticViewSource)) {}

void MechanicSlotWithStatic::Initialize() {
    SimpleMechanicSlot::Initialize();
    _staticView = _staticViewSource->Rent({.Parent = Point(), .LocalPosition = Vec3(0)});
}

void MechanicSlotWithStatic::InitializeView() {
    // Goes before the base call, so the creature has its static part when it is initialized.
    _view->WithStatic(_staticView);
    SimpleMechanicSlot::InitializeView();
}

void MechanicSlotWithStatic::Dispose() {
    SimpleMechanicSlot::Dispose();
    if (_staticView)
        _staticView->Dispose();
}

MechanicSlotFactory::MechanicSlotFactory() {
    for (const auto& [mechanic, key] : _config->AllDynamic())
        _viewSources.Set(mechanic, _poolSystem->GetPool<IMechanicSlotView>(key));
    for (const auto& [mechanic, key] : _config->AllStatic())
        _staticViewSources.Set(mechanic, _poolSystem->GetPool<IStaticSlotView>(key));
}

Ref<IMechanicSlot> MechanicSlotFactory::Create(int index, CollectMechanics mechanics, Handle<Node> point) {
    // Each mechanic that uses slots needs a creature pool in the config. The three with a static
    // part need an entry there too.
    const CreatureSource creatures = _viewSources.at(mechanics);
    switch (mechanics) {
    case CollectMechanics::Frogs:
    case CollectMechanics::Flowers:
    case CollectMechanics::Owls:
        return New<MechanicSlotWithStatic>(index, point, creatures, _staticViewSources.at(mechanics));
    default:
        return New<SimpleMechanicSlot>(index, point, creatures);
    }
}

}
