/*
 * Holds the one table of registered view interfaces, which REGISTER_VIEW fills during static
 * initialization and lookups search by interface.
 */
#include "core/views/view_registration.h"

namespace Pelagrin::Core::ViewSystem {

namespace {

std::vector<ViewTypeAttribute>& Attributes() {
    // Built at first use, so registrations in other source files can run in whatever order.
    static std::vector<ViewTypeAttribute> attributes;
    return attributes;
}

}

const ViewTypeAttribute* ViewTypeAttribute::Of(TypeId interface) {
    // The first of several registrations wins. A later Add may move the elements and leave this
    // pointer dangling.
    auto found = std::ranges::find(Attributes(), interface, &ViewTypeAttribute::Interface);
    return found == Attributes().end() ? nullptr : &*found;
}

const std::vector<ViewTypeAttribute>& ViewTypeAttribute::All() {
    return Attributes();
}

bool ViewTypeAttribute::Add(ViewTypeAttribute attribute) {
    Attributes().push_back(attribute);
    // Gives the macro's static constant a value to be initialized with.
    return true;
}

void ThrowWrongArgument(const Object& receiver, TypeId expected) {
    throw std::invalid_argument(TypeNameOf(receiver) + " was not given its " + expected.Name() + ".");
}

}
