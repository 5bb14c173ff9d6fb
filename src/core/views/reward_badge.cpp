/*
 * Shows at most one of two icons: the advertisement's for default, the spinner for loading,
 * neither for error. Unless both are set, it does nothing.
 */
#include "core/views/reward_badge.h"

namespace Pelagrin::Core::ViewSystem {

REGISTER_TYPE(AdLoadingButtonVisual);

void AdLoadingButtonVisual::SetStatus(BadgeStatus status) {
    if (!_adIcon || !_loadingIcon)
        return;
    _adIcon->SetActive(status == BadgeStatus::Default);
    _loadingIcon->SetActive(status == BadgeStatus::Loading);
}

}
