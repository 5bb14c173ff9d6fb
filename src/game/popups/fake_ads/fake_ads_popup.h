#pragma once

#include "core/views/view.h"

namespace Pelagrin::Game::Popups {

class FakeAdsInput final : public Object {
public:
    bool IsRewarded = false;
    /// The answer: true when it was watched to the end.
    bool Result = false;
};

/// Stands in for an advertisement where the publisher's SDK shows none. Only a rewarded one can be cancelled.
class IFakeAdsPopupView : public IView<FakeAdsInput> {
public:
    Event<bool> OnResult;
};

}
