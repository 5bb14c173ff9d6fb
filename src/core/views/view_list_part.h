#pragma once

#include "runtime/object.h"

namespace Pelagrin::Core::ViewSystem {

/// A list of views that each feature writes a part of. The start asks each of its members of the lists of its class
/// together, where it asks them of every other list alone.
class IViewListPart : public virtual Object {};

}
