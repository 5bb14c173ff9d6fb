#pragma once

#include "puzzle/mechanics/mahjong_hook.h"
#include "runtime/loop.h"

namespace Mahjong::Mechanics {

class IBoosterAwaiter : public virtual Object {
public:
    /// Until every blocker that holds this booster back has settled.
    virtual Task<> Wait(BoosterType boosterType) = 0;
};

/// One mechanic's reason to hold boosters back.
class IBoosterAwaiterItem : public virtual Object {
public:
    virtual std::vector<BoosterType> BoosterTypes() const = 0;
    virtual Task<> Wait() = 0;
};

/// The base of the rules that wait for blockers to stop being busy.
class BoosterAwaiterBase : public IBoosterAwaiterItem {
protected:
    /// Waits for those of the blockers that are busy now; one that starts later is not waited for.
    template <class Blockers>
    static Task<> WaitForBusy(const Blockers& blockers) {
        std::vector<Task<>> waits;
        for (const auto& blocker : blockers) {
            if (blocker->Busy())
                waits.push_back(WaitWhile([blocker] { return blocker && blocker->Busy(); }));
        }
        return WhenAll(std::move(waits));
    }
};

class BoosterAwaiterService : public MahjongHookBase, public IBoosterAwaiter {
public:
    /// For the current stage.
    void Add(Ref<IBoosterAwaiterItem> item) { _items.push_back(std::move(item)); }
    Task<> Wait(BoosterType boosterType) override;
    void DisposeStage() override { _items.clear(); }

private:
    std::vector<Ref<IBoosterAwaiterItem>> _items;
};

}
