/*
 * Hands out a copy of a tutorial's icon, and turns a missing entry into an exception that names
 * the element.
 */
#include "puzzle/api/element_icons.h"

#include "runtime/type_registry.h"

namespace Mahjong::API {

REGISTER_TYPE(ElementsProgressBarIconsSO);

Sprite ElementsProgressBarIconsSO::GetSprite(TutorialTypes tutorialType) const {
    if (const Sprite* icon = _icons.Find(tutorialType))
        return *icon;
    throw std::out_of_range("There is no icon for the element " + ToString(tutorialType));
}

}
