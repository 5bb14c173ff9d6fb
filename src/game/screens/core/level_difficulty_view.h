#pragma once

#include "core/services/localization.h"
#include "engine/text/text.h"
#include "game/screens/core/core_names.h"
#include "puzzle/api/multiplier_config_service.h"

namespace Pelagrin::Game::Screens::Core {

/// Marks a play button with the difficulty of the coming level: a frame, a title, and a box with the multiplier.
class LevelDifficultyView final : public Component {
public:
    using LevelDifficulty = ::Mahjong::API::LevelDifficulty;
    using Multipliers = Borrowed<::Mahjong::API::IMultiplierConfigService>;
    using Localization = Borrowed<Core::Services::ILocalization>;

    /// With `needLevel` the title includes the word "level", for a button whose label does not.
    void ChooseLevelDifficulty(LevelDifficulty levelDifficulty, Multipliers multipliers, Localization localization,
                               bool needLevel);
    void UpdateLevelDifficultyVisual(LevelDifficulty levelDifficulty, Multipliers multipliers,
                                     Localization localization, bool needLevel) {
        ChooseLevelDifficulty(levelDifficulty, multipliers, localization, needLevel);
    }

private:
    Handle<Image> boxOutlineImage;
    Handle<Image> buttonOutlineImage;
    Handle<Text> difficultyTitle;
    Handle<Text> _rewardMultiplier;

    Sprite hardSprite;
    Sprite superHardSprite;
    Sprite bonusSprite;
    Sprite hardBoxSprite;
    Sprite superHardBoxSprite;

    FIELDS(boxOutlineImage, buttonOutlineImage, difficultyTitle, _rewardMultiplier, hardSprite, superHardSprite,
           bonusSprite, hardBoxSprite, superHardBoxSprite);
};

}
