/*
 * Looks up an element's popup content and hands out a copy, so the popup's controller can replace
 * the description without changing the table.
 */
#include "puzzle/tutorial/new_element_config.h"

#include "engine/assets/assets.h"
#include "runtime/format.h"
#include "runtime/type_registry.h"

namespace Mahjong::Tutorial {

REGISTER_TYPE(UnlockedElementSO);

NewElementConfig UnlockedElementSO::GetElementConfig(TutorialTypes tutorialType) const {
    if (const NewElementConfig* element = _elements.Find(tutorialType))
        return *element;
    throw std::out_of_range(Format("tutorialType is {0}.", tutorialType));
}

}
