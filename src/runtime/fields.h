#pragma once

#include "runtime/enums.h"

#include <typeinfo>

/// Lists the members that data sets, in the order JSON writes them: `FIELDS(Count, _meta, Named("id", Id));`.
/// It may stand in any section of the class. Data may leave out a leading underscore, and need not match case.
#define FIELDS(...) PELAGRIN_FIELDS(static_cast<void>(0), __VA_ARGS__)

/// The same, after the fields of a base class that has some: `FIELDS_AFTER(UIView, _label);`.
#define FIELDS_AFTER(Base, ...) PELAGRIN_FIELDS(::Pelagrin::FieldAccess::List<Base>(*this, fields_), __VA_ARGS__)

#define PELAGRIN_FIELDS(Before, ...)                                                                                   \
    friend struct ::Pelagrin::FieldAccess;                                                                             \
    template <class FieldList_>                                                                                        \
    void ListFields(FieldList_& fields_) {                                                                             \
        static const auto names_ = ::Pelagrin::Detail::SplitArguments(#__VA_ARGS__);                                   \
        Before;                                                                                                        \
        fields_.Add(names_ __VA_OPT__(, ) __VA_ARGS__);                                                                \
    }                                                                                                                  \
    static_assert(true)

namespace Pelagrin {

class Json;
class JsonReader;
class JsonWriter;

/// Specialize it to give a type a JSON form of its own:
/// `static void Read(T& value, const Json& json, JsonReader& reader)` and
/// `static Json Write(const T& value, JsonWriter& writer)`.
template <class T>
struct JsonConverter;

/// A converter with its type erased.
struct Codec {
    void (*Read)(void* value, const Json& json, JsonReader& reader);
    Json (*Write)(const void* value, JsonWriter& writer);
    const std::type_info* Type;
};

template <class T>
const Codec& CodecOf();

/// One member of one object.
struct Field {
    std::string_view Name;
    void* Value;
    const Codec* Converter;

    /// Null unless the member is exactly a T.
    template <class T>
    T* As() const {
        return *Converter->Type == typeid(T) ? static_cast<T*>(Value) : nullptr;
    }
};

template <class T>
struct NamedField {
    std::string_view Name;
    T& Value;
};

/// In `FIELDS`: a member whose name in JSON differs from its name in the code.
template <class T>
NamedField<T> Named(std::string_view name, T& value) {
    return {name, value};
}

class FieldList {
public:
    template <class... Members>
    void Add(const std::vector<std::string_view>& names, Members&&... members) {
        [[maybe_unused]] size_t index = 0;
        (AddOne(names[index++], members), ...);
    }

    const std::vector<Field>& Items() const { return _fields; }
    /// Prefers the exact name, then ignores case and a leading underscore.
    const Field* Find(std::string_view name) const;

private:
    template <class T>
    void AddOne(std::string_view name, T& value) {
        Append(name, &value, CodecOf<T>());
    }
    template <class T>
    void AddOne(std::string_view, NamedField<T>& named) {
        AddOne(named.Name, named.Value);
    }
    void Append(std::string_view name, void* value, const Codec& codec);

    std::vector<Field> _fields;
};

struct FieldAccess {
    template <class T>
    static constexpr bool Exists = requires(T& value, FieldList& list) { value.ListFields(list); };

    template <class T, class Fields>
    static void List(T& value, Fields& fields) {
        if constexpr (Exists<T>)
            value.ListFields(fields);
    }
};

template <class T>
concept HasFields = FieldAccess::Exists<T>;

template <class T>
FieldList FieldsOf(T& value) {
    FieldList fields;
    FieldAccess::List(value, fields);
    return fields;
}

}
