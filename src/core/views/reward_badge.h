#pragma once

#include "engine/scene/component.h"

namespace Pelagrin::Core::ViewSystem {

ENUM(BadgeStatus, Loading = 0, Default = 1, Error = 2);

class IRewardBadge : public virtual Object {
public:
    virtual void SetStatus(BadgeStatus status) = 0;
};

/// The badge of a rewarded-advertisement button: its icon, or a spinner while the advertisement is fetched.
class AdLoadingButtonVisual final : public Component, public IRewardBadge {
public:
    void SetStatus(BadgeStatus status) override;

private:
    void WhenCreated() override { SetStatus(BadgeStatus::Default); }

    Handle<Node> _adIcon;
    Handle<Node> _loadingIcon;

    FIELDS(_adIcon, _loadingIcon);
};

}
