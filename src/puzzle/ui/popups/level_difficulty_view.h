#pragma once

#include "engine/render/sprite.h"
#include "engine/scene/component.h"
#include "puzzle/api/level_types.h"
#include "puzzle/ui/fwd.h"

namespace Mahjong::API {
class IMultiplierConfigService;
}

namespace Mahjong::UI {

/// A frame round a button, with a tab that names the level's difficulty, on a play button or a popup. An easy level has
/// neither; a level whose difficulty has no tab sprite has no tab. The tab may also show the level's reward multiplier.
class MahjongLevelDifficultyView final : public Component {
public:
    /// With `needLevel` the title reads "Hard level" rather than "Hard", and a tab that holds nothing else is fitted to
    /// it. Without `multipliers` a multiplier stays as it was.
    void ChooseLevelDifficulty(LevelDifficulty levelDifficulty, const ILocalization& localization, bool needLevel,
                               Borrowed<const IMultiplierConfigService> multipliers = nullptr);

private:
    void FitToTitle();

    Handle<Image> _boxOutlineImage;
    Handle<Image> _buttonOutlineImage;
    Handle<Text> _difficultyTitle;
    Handle<Text> _rewardMultiplier;
    Sprite _hardSprite;
    Sprite _superHardSprite;
    Sprite _bonusSprite;
    Sprite _hardBoxSprite;
    Sprite _superHardBoxSprite;
    Sprite _bonusBoxSprite;
    Handle<Node> _bonusShine;
    /// The title of a bonus level; other titles keep the template's colour.
    std::optional<Color> _bonusTextColor;
    std::optional<Color> _titleColor;

    FIELDS(_boxOutlineImage, _buttonOutlineImage, _difficultyTitle, _rewardMultiplier, _hardSprite, _superHardSprite,
           _bonusSprite, _hardBoxSprite, _superHardBoxSprite, _bonusBoxSprite, _bonusShine, _bonusTextColor);
};

}
