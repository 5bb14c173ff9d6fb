#pragma once

#include "runtime/object.h"

namespace Pelagrin::Game::Rules {

/// Shows the small loader widget when a loading step takes longer than a second.
class ILoaderWidgetRule : public virtual Object {
public:
    /// Starts the second anew.
    virtual void ShowLoader() = 0;
    /// One call ends the loading, however many have begun it.
    virtual void HideLoader() = 0;
};

struct RuleInstaller {
    static void Install(Container& container);
};

}
