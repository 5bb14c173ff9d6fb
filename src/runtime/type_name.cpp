/*
 * Makes class keys and readable names from the compiler's type information, and walks a class's
 * bases through it. A key is a view of the mangled name, whose characters belong to the type
 * information and are not copied. Name and IsNamed both start from FullName, which demangles anew
 * at each call.
 */
#include "runtime/type_name.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace Pelagrin {

namespace {

// Clang records every class's bases in its type information, as the Itanium C++ ABI lays down. Reading them there
// spares each class from listing its interfaces a second time.
void CollectBases(const std::type_info& type, std::vector<TypeId>& found) {
    // A base reached by two paths, as in a diamond, is kept once.
    if (std::ranges::find(found, TypeId::Of(type)) != found.end())
        return;
    found.push_back(TypeId::Of(type));
    // A class with one plain base and a class with several or virtual bases have different
    // descriptors; a class without bases matches neither, which ends the recursion.
    if (const auto* single = dynamic_cast<const abi::__si_class_type_info*>(&type)) {
        CollectBases(*single->__base_type, found);
    } else if (const auto* multiple = dynamic_cast<const abi::__vmi_class_type_info*>(&type)) {
        const abi::__base_class_type_info* bases = multiple->__base_info;
        for (unsigned i = 0; i < multiple->__base_count; ++i)
            CollectBases(*bases[i].__base_type, found);
    }
}

}

TypeId TypeId::Of(const std::type_info& type) {
    return TypeId(type.name());
}

TypeId TypeId::OfPointer(const std::type_info& pointerType) {
    std::string_view name = pointerType.name();
    // Both "P3Foo" and the pointer to const "PK3Foo" give "3Foo", the same key that Of reads from
    // the class itself.
    return TypeId(name.substr(name.starts_with("PK") ? 2 : 1));
}

std::string TypeId::FullName() const {
    std::string mangled(_mangled);
    std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, nullptr), &std::free);
    // A name that cannot be demangled is returned as it is.
    return readable ? readable.get() : mangled;
}

std::string TypeId::Name() const {
    std::string full = FullName();
    // Searching back from the first '<' keeps template arguments out: "A::B<C::D>" gives
    // "B<C::D>".
    size_t separator = full.rfind("::", full.find('<'));
    return separator == std::string::npos ? full : full.substr(separator + 2);
}

bool TypeId::IsNamed(std::string_view name) const {
    std::string wanted = "::";
    for (char letter : name)
        wanted += letter == '.' ? std::string("::") : std::string(1, letter);
    // With "::" before both, "Chip" does not match the end of "API::IChip".
    return ("::" + FullName()).ends_with(wanted);
}

std::vector<TypeId> SelfAndBases(const std::type_info& type) {
    std::vector<TypeId> found;
    CollectBases(type, found);
    return found;
}

}
