#pragma once

#include "puzzle/api/booster_type.h"
#include "runtime/inject.h"

#include <functional>
#include <map>

namespace Mahjong::API {

class IMahjongResolver : public virtual Object {
public:
    /// Empty, with an error in the log, when nothing is registered under exactly T or its factory throws.
    template <class T>
    Ref<T> Resolve() {
        return ResolveType(TypeId::Of<T>()).template As<T>();
    }

protected:
    virtual Ref<Object> ResolveType(TypeId type) = 0;
};

/// Who answers the puzzle's requests in one session. The last registration of a type wins.
class IMahjongRegister : public IMahjongResolver {
public:
    /// `dependency.Register<IMahjongBuyRequest>(this)`.
    template <class T>
    void Register(std::type_identity_t<Borrowed<T>> cached) {
        RegisterType(TypeId::Of<T>(), [kept = Ref<Object>(cached.Get())] { return kept; });
    }
    /// `create` runs anew for every lookup.
    template <class T>
    void RegisterFactory(std::type_identity_t<std::function<Ref<T>()>> create) {
        RegisterType(TypeId::Of<T>(), [create] { return Ref<Object>(create()); });
    }

protected:
    virtual void RegisterType(TypeId type, std::function<Ref<Object>()> create) = 0;
};

class MahjongDependencyManager : public IMahjongRegister, public virtual IDisposable {
public:
    /// Those who are registered often hold the register in turn.
    void Dispose() override { _dependency.clear(); }

private:
    Ref<Object> ResolveType(TypeId type) override;
    void RegisterType(TypeId type, std::function<Ref<Object>()> create) override;

    std::map<TypeId, std::function<Ref<Object>()>> _dependency;
};

/// How the puzzle asks. Call `Get` at every use, to see the latest registration.
class ResponseProvider : public virtual Object {
public:
    template <class T>
    Ref<T> Get() const {
        return _resolver->Resolve<T>();
    }

private:
    Inject<IMahjongResolver> _resolver;
};

}
