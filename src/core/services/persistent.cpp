/*
 * Holds the type-erased side of progress values and the two ways to call a record's listeners: one
 * starts the handlers without waiting, the other awaits them in turn.
 */
#include "core/services/persistent.h"

namespace Pelagrin::Core::Services {

Json ProgressValue::ToJson() const {
    JsonWriter writer;
    return _value ? _codec->Write(_value.get(), writer) : Json();
}

const void* ProgressValue::Require(const std::type_info& type) const {
    if (!_value || *_codec->Type != type)
        throw std::invalid_argument("The data is not of the record's type: " + ToJson().Dump());
    return _value.get();
}

void DataUpdatedAction::Subscribe(Object* owner, Handler handler) {
    _handlers.emplace_back(owner, std::move(handler));
}

void DataUpdatedAction::Invoke(const ProgressValue& data, const std::string& key) const {
    // Walks a copy, so a handler may subscribe another one without breaking the loop. The newcomer
    // is first called at the next report.
    for (const auto& [owner, handler] : std::vector(_handlers)) {
        if (owner)
            handler(data, key);
    }
}

Task<> AsyncActionInvocation::InvokeAsync(DataUpdatedAction action, ProgressValue data, std::string key) {
    // The action was taken by value, so this list lives in the coroutine's frame across the
    // awaits. Each owner is checked just before its call, since it may die during an earlier one.
    for (const auto& [owner, handler] : action._handlers) {
        if (owner)
            co_await handler(data, key);
    }
}

}
