/*
 * Registers the tutorial settings classes and looks up their entries by level number. `Get` copies
 * every match in listed order, and gives an empty list for none, whereas `GetTutorial` stops at
 * the first.
 */
#include "puzzle/configs/tutorial_configs.h"

#include "puzzle/configs/tutorial_content_config.h"
#include "runtime/type_registry.h"

namespace Mahjong::Configs {

REGISTER_TYPE(TutorialConfig);
REGISTER_TYPE(TutorialContentConfig);
REGISTER_TYPE(BoosterTutorialConfig);
REGISTER_TYPE(TutorialBoosterAnimationConfig);

std::vector<TutorialConfig::Pair> TutorialConfig::Get(int level) const {
    std::vector<Pair> found;
    std::ranges::copy_if(pairs, std::back_inserter(found), [level](const Pair& pair) { return pair.Level == level; });
    return found;
}

// The pointer leads into the config's own list, so it must not outlive the config.
const BoosterTutorialConfig::TutorialInfo* BoosterTutorialConfig::GetTutorial(int levelNumber) const {
    const auto info = std::ranges::find(_tutorials, levelNumber, &TutorialInfo::LevelNumber);
    return info == _tutorials.end() ? nullptr : &*info;
}

}
