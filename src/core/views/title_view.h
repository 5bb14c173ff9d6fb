/*
 * Lets cards with different message types be shown through one untyped interface. The template
 * base reports the type that a card takes and turns the general Show into a typed ShowMessage.
 */
#pragma once

#include "core/views/view_registration.h"
#include "engine/scene/component.h"

namespace Pelagrin::Core::ViewSystem {

class ITitleMessage : public virtual Object {};

/// A full-screen card of the story. Its show ends when the card has closed.
class ITitleView : public virtual Object {
public:
    // Tells a caller which message Show expects, so that the two can be matched beforehand.
    virtual TypeId MessageType() const = 0;
    virtual Task<> Show(Ref<ITitleMessage> message, CancellationToken token) = 0;
};

template <class TMessage>
class TitleViewBase : public Component, public ITitleView {
public:
    TypeId MessageType() const final { return TypeId::Of<TMessage>(); }
    Task<> Show(Ref<ITitleMessage> message, CancellationToken token) final {
        return ShowMessage(&ExpectArgument<TMessage>(message.Get(), *this), std::move(token));
    }

protected:
    // The one method a card has to supply, as the two above are final.
    virtual Task<> ShowMessage(Ref<TMessage> message, CancellationToken token) = 0;
};

}
