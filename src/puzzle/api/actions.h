#pragma once

#include "puzzle/api/booster_type.h"
#include "runtime/task.h"

namespace Mahjong::API {

/// A move that comes from outside the field, such as a bought slot.
class IMahjongAction : public virtual Object {
public:
    virtual Task<> Execute(CancellationToken ct) = 0;
};

/// Makes actions in the session's container, whoever asks.
class IMahjongActionProvider : public virtual Object {
public:
    template <class T>
    Ref<T> Create() const {
        return New<T>();
    }
};

class IMahjongActionService : public virtual Object {
public:
    virtual void Pass(Ref<IMahjongAction> action) = 0;
    template <class T>
    void Pass() {
        Pass(New<T>());
    }
    virtual Task<Ref<IMahjongAction>> Pick(CancellationToken ct) = 0;
};

}
