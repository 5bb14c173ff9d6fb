/*
 * Picks a skin for a paper box: ColorOf turns an id into a colour, and UpdateBoxSprite applies the
 * skin name configured for it.
 */
#include "game/components/rewards/reward_box.h"

#include "runtime/type_registry.h"

namespace Pelagrin::Game::Components {

REGISTER_TYPE(BoxAnimationConfigSO);
REGISTER_TYPE(BoxWithData);
REGISTER_TYPE(BoxColorChanger);

// An unknown id gives Default and is not an error.
BoxColor BoxColorChanger::ColorOf(std::string_view id) {
    if (id == "box_pink")
        return BoxColor::Pink;
    return id == "box_violet" ? BoxColor::Violet : BoxColor::Default;
}

void BoxColorChanger::UpdateBoxSprite(std::string_view id, SkeletonAnimation& box) const {
    switch (ColorOf(id)) {
    case BoxColor::Pink:
        return box.SetSkin(_pinkSkin);
    case BoxColor::Violet:
        return box.SetSkin(_violetSkin);
    case BoxColor::Default:
        return box.SetSkin(_defaultSkin);
    }
}

}
