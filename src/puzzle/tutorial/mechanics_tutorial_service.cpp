/*
 * Finds the element whose range of levels contains a given level or ends with it. Both queries
 * hand a condition to one search over the configured items.
 */
#include "puzzle/tutorial/mechanics_tutorial_service.h"

#include "engine/assets/assets.h"
#include "puzzle/configs/version_config.h"
#include "runtime/type_registry.h"

namespace Mahjong::Tutorial {

REGISTER_TYPE(MechanicsTutorialConfig);

std::optional<MechanicTutorialResult> MechanicsTutorialService::GetOpeningElement(int levelNumber) const {
    return First([&](const Item& item) { return item.StartLevel <= levelNumber && levelNumber <= item.EndLevel; });
}

std::optional<MechanicTutorialResult> MechanicsTutorialService::GetCurrantOpened(int level) const {
    return First([&](const Item& item) { return item.EndLevel == level; });
}

std::optional<MechanicTutorialResult>
MechanicsTutorialService::First(const std::function<bool(const Item&)>& matches) const {
    const std::vector<Item>& items = _configProvider->Get()->MechanicsTutorial->Items;
    const auto item = std::ranges::find_if(items, matches);
    // Enabled is tested after the search, so with 1 to 5 off and 3 to 8 on, level 4 gives nothing.
    if (item == items.end() || !item->Enabled)
        return std::nullopt;
    return MechanicTutorialResult{item->MechanicsType, item->StartLevel, item->EndLevel, item->ShowViewAfterWinScreen};
}

}
