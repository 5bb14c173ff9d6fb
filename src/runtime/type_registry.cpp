/*
 * Holds the registered classes in one map by type and another by short name, and answers lookups
 * by name or by object. The name map points into the type map, whose entries keep their addresses
 * as others are added.
 */
#include "runtime/type_registry.h"

#include "runtime/container.h"

namespace Pelagrin {

namespace {

struct Registry {
    std::map<TypeId, RegisteredType> ById;
    std::multimap<std::string, const RegisteredType*, std::less<>> ByName;
};

Registry& Types() {
    // Created on first use, since registrations run during static initialisation, whose order
    // between source files is not fixed.
    static Registry registry;
    return registry;
}

}

bool TypeRegistry::Add(RegisteredType type) {
    type.Name = type.Id.Name();
    // A class added twice keeps its first entry and gets no second name entry, which would make
    // its name ambiguous.
    auto [entry, isNew] = Types().ById.emplace(type.Id, std::move(type));
    if (isNew)
        Types().ByName.emplace(entry->second.Name, &entry->second);
    return isNew;
}

const RegisteredType* TypeRegistry::Find(std::string_view name) {
    // "Tutorial.HandView" and "Tutorial::HandView" both give "HandView"; without a separator, npos
    // + 1 is 0 and the whole name stays.
    std::string_view shortName = name.substr(name.find_last_of(".:") + 1);
    const RegisteredType* found = nullptr;
    for (auto [entry, end] = Types().ByName.equal_range(shortName); entry != end; ++entry) {
        // A bare name accepts each class listed under it, so two of them throw below.
        if (shortName != name && !entry->second->Id.IsNamed(name))
            continue;
        if (found)
            throw std::runtime_error("\"" + std::string(name) + "\" may be " + found->Id.FullName() + " or " +
                                     entry->second->Id.FullName() + "; write it with its namespace");
        found = entry->second;
    }
    return found;
}

const RegisteredType& TypeRegistry::Get(std::string_view name) {
    if (const RegisteredType* type = Find(name))
        return *type;
    throw std::runtime_error("unknown type \"" + std::string(name) + "\"");
}

const RegisteredType* TypeRegistry::Of(const Object& object) {
    // An unregistered class gives null even when its base is registered.
    auto entry = Types().ById.find(TypeId::Of(typeid(object)));
    return entry == Types().ById.end() ? nullptr : &entry->second;
}

Ref<Object> TypeRegistry::Instantiate(std::string_view name, Container& container) {
    return Get(name).Create(&container.GetScope(), Detail::Construction::Injection::Now);
}

}
