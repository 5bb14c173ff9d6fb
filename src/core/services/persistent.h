#pragma once

#include "core/data/progress_type.h"
#include "runtime/serialization.h"
#include "runtime/task.h"

#include <memory>
#include <string>

namespace Pelagrin::Core::Services {

/// The data of any record. It holds a copy of a value, or a `Ref` to a live model, which is then written as it is
/// at the time of writing.
class ProgressValue {
public:
    ProgressValue() = default;
    template <class T>
    explicit ProgressValue(T value) : _value(std::make_shared<const T>(std::move(value))), _codec(&CodecOf<T>()) {}
    template <class T>
    explicit ProgressValue(Ref<T> model) {
        if (model) {
            _value = std::make_shared<const Ref<T>>(std::move(model));
            _codec = &CodecOf<Ref<T>>();
        }
    }
    template <class T>
    explicit ProgressValue(std::optional<T> value) {
        if (value)
            *this = ProgressValue(std::move(*value));
    }

    bool IsNull() const { return !_value; }
    /// Throws unless the value is exactly a T.
    template <class T>
    const T& As() const {
        return *static_cast<const T*>(Require(typeid(T)));
    }
    /// Null unless the value is exactly a T.
    template <class T>
    const T* Find() const {
        return _value && *_codec->Type == typeid(T) ? static_cast<const T*>(_value.get()) : nullptr;
    }
    /// A T that shares nothing with the value. Throws when the value's JSON is not a T's.
    template <class T>
    T CopyAs() const {
        return FromJson<T>(ToJson());
    }
    Json ToJson() const;

private:
    const void* Require(const std::type_info& type) const;

    std::shared_ptr<const void> _value;
    const Codec* _codec = nullptr;
};

/// A record's report that its data has changed. The key is empty for the whole record. Otherwise it names one entry
/// that is saved apart, and null data removes that entry.
class DataUpdatedAction {
public:
    using Handler = std::function<Task<>(const ProgressValue& data, const std::string& key)>;

    /// The handler is called for as long as its owner lives.
    void Subscribe(Object* owner, Handler handler);
    /// Calls every handler without waiting for any.
    void Invoke(const ProgressValue& data, const std::string& key = {}) const;

private:
    friend struct AsyncActionInvocation;

    std::vector<std::pair<Handle<Object>, Handler>> _handlers;
};

struct AsyncActionInvocation {
    /// Awaits each handler before it calls the next.
    static Task<> InvokeAsync(DataUpdatedAction action, ProgressValue data, std::string key);
};

/// One piece of the player's progress, which the progress store loads and saves.
class IPersistent : public virtual Object {
public:
    DataUpdatedAction OnDataUpdated;

    virtual Data::ProgressType ProgressType() const = 0;
    virtual ProgressValue GetData() = 0;
    /// `notify` is set when the data replaces the local save, and so has to be saved again.
    virtual void SetData(const ProgressValue& data, bool notify) = 0;
    virtual void ClearData() = 0;
};

}

namespace Pelagrin {

/// For writing: a value is read through the field table of the progress model, which knows its type.
template <>
struct JsonConverter<Core::Services::ProgressValue> {
    static void Read(Core::Services::ProgressValue& value, const Json& json, JsonReader&) {
        value = Core::Services::ProgressValue(json);
    }
    static Json Write(const Core::Services::ProgressValue& value, JsonWriter&) { return value.ToJson(); }
};

}
