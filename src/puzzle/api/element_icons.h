#pragma once

#include "engine/assets/assets.h"
#include "engine/render/sprite.h"
#include "puzzle/api/tutorial_types.h"

namespace Mahjong::API {

/// The win screen's pictures of the elements that are still to come, by tutorial.
class ElementsProgressBarIconsSO : public virtual Object {
public:
    /// Throws std::out_of_range for an element without a picture.
    Sprite GetSprite(TutorialTypes tutorialType) const;

private:
    OrderedMap<TutorialTypes, Sprite> _icons;
    FIELDS(_icons);
};

}
