/*
 * Groups string keys by tutorial, two for collecting chips and one for each of the others. Each
 * nested struct declares its own `FIELDS`, so the outer class can list it as a single field.
 */
#pragma once

#include "runtime/fields.h"
#include "runtime/object.h"

namespace Mahjong::Configs {

/// The string keys of the tutorials that teach a level's goal.
class TutorialContentConfig final : public virtual Object {
public:
    struct TwoSteps {
        std::string FirstTutorialInfo;
        std::string SecondTextInfo;

        FIELDS(FirstTutorialInfo, SecondTextInfo);
    };

    struct OneStep {
        std::string FirstTextInfo;

        FIELDS(FirstTextInfo);
    };

    TwoSteps ChipCollectingTutorialContent;
    OneStep MoneyCollectingTutorialContent;
    OneStep OrderChipCollectingTutorial;

    FIELDS(ChipCollectingTutorialContent, MoneyCollectingTutorialContent, OrderChipCollectingTutorial);
};

}
