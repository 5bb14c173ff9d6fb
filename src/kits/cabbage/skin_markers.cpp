/*
 * Registers the add, remove and replace skin markers as types.
 */
#include "kits/cabbage/skin_markers.h"

#include "runtime/type_registry.h"

namespace Vantrel::Cabbage {

REGISTER_TYPE(AddSkinMarker);
REGISTER_TYPE(RemoveSkinMarker);
REGISTER_TYPE(ReplaceSkinMarker);

}
