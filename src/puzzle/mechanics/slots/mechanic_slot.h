#pragma once

#include "core/pools/pool_system.h"
#include "puzzle/api/tutorial_types.h"
#include "puzzle/mechanics/slots/slot_view.h"
#include "runtime/collections.h"
#include "runtime/inject.h"

namespace Mahjong::Mechanics {

class SlotsMechanicsViewConfig;

using CreatureSource = Ref<Core::PoolSystem::IPoolSource<IMechanicSlotView>>;
using StaticViewSource = Ref<Core::PoolSystem::IPoolSource<IStaticSlotView>>;

/// One position of the slot row, with the creature that sits on it.
class IMechanicSlot : public virtual IDisposable {
public:
    bool Free = true;

    virtual int Index() const = 0;
    virtual Handle<Node> Point() const = 0;
    virtual bool Busy() const = 0;
    /// A collected creature stays here until it has left, or the next one comes.
    virtual Handle<IMechanicSlotView> View() const = 0;
    virtual void Initialize() = 0;
    virtual void Spawn() = 0;
    /// Takes over a creature from another position.
    virtual void SetView(Handle<IMechanicSlotView> view) = 0;
    virtual void ClearView() = 0;
    /// Whether a returned tile lies behind it. The creatures still to come are told too.
    virtual void SetCrowded(bool crowded) = 0;
    /// `order` is its place among the creatures that are collected together, from 0.
    virtual void Collect(int order) = 0;
    virtual void BoosterEnded(BoosterType booster) = 0;
    virtual void BoosterStarted(BoosterType booster) = 0;
};

class MechanicSlotBase : public IMechanicSlot {
public:
    MechanicSlotBase(int index, Handle<Node> point, CreatureSource viewSource);

    int Index() const override { return _index; }
    Handle<Node> Point() const override { return _point; }
    bool Busy() const override { return _view && _view->Busy(); }
    Handle<IMechanicSlotView> View() const override { return _view; }
    void ClearView() override { _view = nullptr; }

protected:
    const CreatureSource ViewSource;
    Handle<IMechanicSlotView> _view;

private:
    int _index;
    Handle<Node> _point;
};

class SimpleMechanicSlot : public MechanicSlotBase {
public:
    using MechanicSlotBase::MechanicSlotBase;

    void Initialize() override { Free = true; }
    void Spawn() override;
    void SetView(Handle<IMechanicSlotView> view) override;
    void SetCrowded(bool crowded) override;
    void Collect(int order) override;
    void BoosterEnded(BoosterType booster) override;
    void BoosterStarted(BoosterType booster) override;
    void Dispose() override;

protected:
    virtual void InitializeView() { _view->Initialize(Index()); }

private:
    /// Creatures that were still leaving when the next one came. They must not linger into the next session.
    std::vector<Handle<IMechanicSlotView>> _leaving;
    bool _crowded = false;
};

class MechanicSlotWithStatic final : public SimpleMechanicSlot {
public:
    MechanicSlotWithStatic(int index, Handle<Node> point, CreatureSource viewSource, StaticViewSource staticViewSource);

    void Initialize() override;
    void Dispose() override;

private:
    void InitializeView() override;

    StaticViewSource _staticViewSource;
    Handle<IStaticSlotView> _staticView;
};

class ISlotFactory : public virtual Object {
public:
    virtual Ref<IMechanicSlot> Create(int index, CollectMechanics mechanics, Handle<Node> point) = 0;
};

class MechanicSlotFactory final : public ISlotFactory {
public:
    MechanicSlotFactory();

    Ref<IMechanicSlot> Create(int index, CollectMechanics mechanics, Handle<Node> point) override;

private:
    Inject<Core::PoolSystem::IPoolSystem> _poolSystem;
    Inject<SlotsMechanicsViewConfig> _config;
    OrderedMap<CollectMechanics, CreatureSource> _viewSources;
    OrderedMap<CollectMechanics, StaticViewSource> _staticViewSources;
};

}
