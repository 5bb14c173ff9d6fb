#pragma once

#include <deque>

#include "engine/scene/template.h"
#include "puzzle/field/mahjong_root.h"
#include "puzzle/mechanics/blockers/blocker.h"

namespace Mahjong::Mechanics {

/// Names the view templates of some mechanics. Each blocker brings one of these in its own folder of assets.
class BlockersViewConfig : public virtual Object {
public:
    struct Pair {
        Template Prefab;
        MechanicsTypes Mechanic = MechanicsTypes::All;
        FIELDS(Prefab, Mechanic);
    };

    /// None when no pair names the mechanic.
    Template Get(MechanicsTypes mechanicsTypes) const;

private:
    std::vector<Pair> _pairs;
    FIELDS(_pairs);
};

class IBlockerViewFactory : public virtual Object {
public:
    /// Logs the failure and answers nothing when the view cannot be made.
    virtual Handle<IBlockerView> Create(MechanicsTypes type) = 0;
    /// Makes a view of each of those mechanics ahead, unseen, for its first `Create`: the first view of a kind reads
    /// its template and its skeletons, which the frame that sets a stage up can do without.
    virtual void Prepare(const std::vector<MechanicsTypes>&) {}
    /// Makes one more view of the mechanic ahead, unseen, for a later `Create`; whether one was made.
    virtual bool PrepareAnother(MechanicsTypes) { return false; }
    /// Destroys the views made ahead that no `Create` took.
    virtual void DropPrepared() {}
};

class BlockersViewFactory : public IBlockerViewFactory {
public:
    BlockersViewFactory();

    Handle<IBlockerView> Create(MechanicsTypes type) override;
    void Prepare(const std::vector<MechanicsTypes>& types) override;
    bool PrepareAnother(MechanicsTypes type) override;
    void DropPrepared() override;

private:
    Inject<Container> _diContainer;
    Inject<IMahjongRoot> _mahjongRoot;
    std::map<MechanicsTypes, Template> _viewDict;
    struct Prepared {
        Handle<Node> Instance;
        Handle<IBlockerView> View;
    };
    // Of each mechanic, the views made ahead, taken in the order they were made.
    std::map<MechanicsTypes, std::deque<Prepared>> _prepared;
};

/// Pairs a blocker with a new view of its mechanic.
class BlockerFactory : public virtual Object {
public:
    /// Makes `T(target, view, data...)`. Without a view there is no blocker: nothing unseen may hold a tile.
    template <class T, class Target, class... Data>
    Ref<T> Create(const Target& target, MechanicsTypes type, Data&&... data) {
        const Handle<IBlockerView> view = _viewFactory->Create(type);
        return view ? New<T>(target, view, std::forward<Data>(data)...) : nullptr;
    }

private:
    Inject<IBlockerViewFactory> _viewFactory;
};

}
