#pragma once

#include "engine/render/sprite.h"
#include "engine/scene/component.h"
#include "puzzle/api/level_types.h"
#include "puzzle/ui/fwd.h"

namespace Mahjong::UI {

/// A frame round a button, with a tab that names the level's difficulty. An easy level has neither.
class MahjongLevelDifficultyView final : public Component {
public:
    /// With `needLevel` the title reads "Hard level" rather than "Hard", and the tab is fitted to it.
    void ChooseLevelDifficulty(LevelDifficulty levelDifficulty, const ILocalization& localization, bool needLevel);

private:
    void FitToTitle();

    Handle<Image> _boxOutlineImage;
    Handle<Image> _buttonOutlineImage;
    Handle<Text> _difficultyTitle;
    Sprite _hardSprite;
    Sprite _superHardSprite;
    Sprite _bonusSprite;
    Sprite _hardBoxSprite;
    Sprite _superHardBoxSprite;
    Sprite _bonusBoxSprite;
    Handle<Node> _bonusShine;
    Color _bonusTextColor;

    FIELDS(_boxOutlineImage, _buttonOutlineImage, _difficultyTitle, _hardSprite, _superHardSprite, _bonusSprite,
           _hardBoxSprite, _superHardBoxSprite, _bonusBoxSprite, _bonusShine, _bonusTextColor);
};

}
