#pragma once

#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace Pelagrin {

/// Names a class at run time, for use as a key. The class need only be declared.
class TypeId {
public:
    TypeId() = default;

    template <class T>
    static TypeId Of() {
        return OfPointer(typeid(T*));
    }
    static TypeId Of(const std::type_info& type);
    static TypeId OfPointer(const std::type_info& pointerType);

    /// "Mahjong::API::IChip".
    std::string FullName() const;
    /// "IChip".
    std::string Name() const;
    /// Whether `name` is the full name or its end, in whole parts. Data may write "." for "::".
    bool IsNamed(std::string_view name) const;
    std::string ToString() const { return Name(); }

    std::string_view Key() const { return _mangled; }
    explicit operator bool() const { return !_mangled.empty(); }
    auto operator<=>(const TypeId&) const = default;

private:
    explicit TypeId(std::string_view mangled) : _mangled(mangled) {}

    std::string_view _mangled;
};

template <class T>
std::string TypeName() {
    return TypeId::Of<T>().Name();
}

/// The name of the object's own class, without its namespaces.
template <class T>
std::string TypeNameOf(const T& object) {
    return TypeId::Of(typeid(object)).Name();
}

/// The class itself, then each of its direct and indirect bases once.
std::vector<TypeId> SelfAndBases(const std::type_info& type);

}
