#pragma once

#include "engine/render/sprite.h"
#include "puzzle/api/tutorial_types.h"
#include "runtime/collections.h"
#include "runtime/fields.h"
#include "runtime/object.h"

namespace Mahjong::Tutorial {

/// What the new-element popup shows of one element.
struct NewElementConfig {
    Sprite Icon;
    /// The light behind the icon.
    Sprite Shine;
    /// The light behind the popup's hedgehog.
    Sprite HedgehogChine;
    std::string NameKey;
    std::string DescriptionKey;

    FIELDS(Icon, Shine, HedgehogChine, NameKey, DescriptionKey);
};

class INewElementProvider : public virtual Object {
public:
    /// Throws std::out_of_range for an element without content.
    virtual NewElementConfig GetElementConfig(TutorialTypes tutorialType) const = 0;
};

class UnlockedElementSO final : public INewElementProvider {
public:
    NewElementConfig GetElementConfig(TutorialTypes tutorialType) const override;

private:
    OrderedMap<TutorialTypes, NewElementConfig> _elements;

    FIELDS(_elements);
};

}
