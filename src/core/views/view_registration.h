#pragma once

#include "core/views/view.h"
#include "runtime/container.h"
#include "runtime/type_registry.h"

/// Gives a view interface its kind and its controller. It stands in the controller's source file:
/// `REGISTER_VIEW(IConfirmView, Popup, ConfirmController);`.
#define REGISTER_VIEW(Interface, Kind, Controller)                                                                     \
    [[maybe_unused]] static const bool PELAGRIN_JOIN(registeredView, __COUNTER__) =                                    \
        ::Pelagrin::Core::ViewSystem::ViewTypeAttribute::Add<Interface, Controller>(                                   \
            ::Pelagrin::Core::ViewSystem::ViewType::Kind)

namespace Pelagrin::Core::ViewSystem {

/// What `REGISTER_VIEW` says about a view interface.
struct ViewTypeAttribute {
    using ControllerMaker = Ref<IViewController> (*)(Container&, const Handle<IAbstractView>&, const Ref<Object>&);

    TypeId Interface;
    ViewSystem::ViewType ViewType{};
    ControllerMaker MakeController = nullptr;

    /// Null for an interface that is not registered.
    static const ViewTypeAttribute* Of(TypeId interface);
    static const std::vector<ViewTypeAttribute>& All();

    template <class TInterface, class TController>
    static bool Add(ViewSystem::ViewType kind) {
        return Add({TypeId::Of<TInterface>(), kind,
                    [](Container& container, const Handle<IAbstractView>& view, const Ref<Object>& input) {
                        Ref<TController> controller = container.Instantiate<TController>();
                        controller->Attach(view, input);
                        return Ref<IViewController>(controller);
                    }});
    }
    static bool Add(ViewTypeAttribute attribute);
};

[[noreturn]] void ThrowWrongArgument(const Object& receiver, TypeId expected);

/// The argument as the T that its receiver takes; anything else is a programming error.
template <class T>
T& ExpectArgument(Object* argument, const Object& receiver) {
    if (T* typed = dynamic_cast<T*>(argument))
        return *typed;
    ThrowWrongArgument(receiver, TypeId::Of<T>());
}

}
