#pragma once

#include "runtime/serialization.h"

/// Makes a class known to content by its name: a component, a configuration asset, anything chosen by "$type".
/// It stands in the class's source file, inside its namespace. Further arguments are the public operations that
/// content may bind events to: `REGISTER_TYPE(ChipManager, OPERATION(HoverEnter), OPERATION(Click));`.
#define REGISTER_TYPE(Class, ...)                                                                                      \
    [[maybe_unused]] static const bool PELAGRIN_JOIN(registered, __COUNTER__) = [] {                                   \
        using Self = Class;                                                                                            \
        return ::Pelagrin::TypeRegistry::Add<Self>({__VA_ARGS__});                                                     \
    }()

/// A member function that takes nothing, or one value that content gives.
#define OPERATION(Name) ::Pelagrin::RegisteredOperation::Of<Self, &Self::Name>(#Name)

#define PELAGRIN_JOIN(a, b) PELAGRIN_JOIN_NOW(a, b)
#define PELAGRIN_JOIN_NOW(a, b) a##b

namespace Pelagrin {

struct RegisteredOperation {
    std::string_view Name;
    void (*Call)(Object& target, const Json& argument);

    template <class T, auto Member>
    static RegisteredOperation Of(std::string_view name) {
        return {name, [](Object& target, const Json& argument) { Run(dynamic_cast<T&>(target), Member, argument); }};
    }

private:
    template <class T, class Result, class Base, class... Parameter>
    static void Run(T& target, Result (Base::*member)(Parameter...), const Json& argument) {
        (target.*member)(FromJson<std::decay_t<Parameter>>(argument)...);
    }
};

struct RegisteredType {
    TypeId Id;
    std::string Name;
    /// Without a scope the object is global.
    Ref<Object> (*Create)(Scope* scope, Detail::Construction::Injection injection);
    FieldList (*FieldsOf)(Object& object);
    std::vector<RegisteredOperation> Operations;
};

class TypeRegistry {
public:
    template <class T>
    static bool Add(std::vector<RegisteredOperation> operations) {
        return Add({.Id = TypeId::Of<T>(),
                    .Create =
                        [](Scope* scope, Detail::Construction::Injection injection) {
                            return Ref<Object>(Detail::Construct<T>(scope, injection));
                        },
                    .FieldsOf = [](Object& object) { return Pelagrin::FieldsOf(dynamic_cast<T&>(object)); },
                    .Operations = std::move(operations)});
    }

    /// By the class's name, with as many of its namespaces as tell it apart ("Tutorial.HandView").
    /// Null when there is none; throws when there are several.
    static const RegisteredType* Find(std::string_view name);
    static const RegisteredType& Get(std::string_view name);
    /// The entry of the object's own class, or null.
    static const RegisteredType* Of(const Object& object);

    /// Makes and injects an object of a class that data names.
    static Ref<Object> Instantiate(std::string_view name, Container& container);

private:
    static bool Add(RegisteredType type);
};

}
