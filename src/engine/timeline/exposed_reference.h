#pragma once

#include "runtime/serialization.h"

#include <string>

namespace Pelagrin {

/// Resolves the scene objects that shared timeline data names, per instance: a director answers for its own scene.
class IExposedPropertyTable : public virtual Object {
public:
    /// Null when the name is unknown or its object has gone.
    virtual Handle<Object> GetReferenceValue(std::string_view name) const = 0;
    virtual void SetReferenceValue(std::string name, Handle<Object> value) = 0;
    virtual void ClearReferenceValue(std::string_view name) = 0;
};

namespace Detail {
/// The object when `is` accepts it, else the first component of its node that `is` accepts, else null.
Handle<Object> ResolveExposed(const Handle<Object>& found, bool (*is)(Object&));
}

/// A scene object that a clip names without holding it; written in data as the name.
template <class T>
struct ExposedReference {
    std::string Name;

    /// Null without a table or a name, or when the object has gone or neither it nor its node's components is a T.
    Handle<T> Resolve(const IExposedPropertyTable* table) const {
        if (!table || Name.empty())
            return nullptr;
        return Detail::ResolveExposed(table->GetReferenceValue(Name), &IsT).template As<T>();
    }

private:
    static bool IsT(Object& object) { return dynamic_cast<T*>(&object) != nullptr; }
};

template <class T>
struct JsonConverter<ExposedReference<T>> {
    static void Read(ExposedReference<T>& value, const Json& json, JsonReader& reader) {
        JsonConverter<std::string>::Read(value.Name, json, reader);
    }
    static Json Write(const ExposedReference<T>& value, JsonWriter& writer) {
        return JsonConverter<std::string>::Write(value.Name, writer);
    }
};

}
