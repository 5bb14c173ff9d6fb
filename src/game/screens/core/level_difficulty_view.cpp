/*
 * Sets the frame, title and multiplier box of a play button from the level's difficulty.
 * Visibility is decided first for all the parts, then the sprites and texts are filled for the
 * difficulties that show them.
 */
#include "game/screens/core/level_difficulty_view.h"

#include "runtime/format.h"
#include "runtime/utf8.h"

namespace Pelagrin::Game::Screens::Core {

void LevelDifficultyView::ChooseLevelDifficulty(LevelDifficulty levelDifficulty, Multipliers multipliers,
                                                Localization localization, bool needLevel) {
    // Without the title or either outline, the call changes nothing.
    if (!difficultyTitle || !boxOutlineImage || !buttonOutlineImage)
        return;

    // Easy hides all four parts, bonus shows the title and button outline, and normal and heavy
    // also show the box with its multiplier.
    const bool isMarked = levelDifficulty != LevelDifficulty::easy;
    const bool hasBox = isMarked && levelDifficulty != LevelDifficulty::bonus;
    difficultyTitle->SetEnabled(isMarked);
    buttonOutlineImage->SetEnabled(isMarked);
    boxOutlineImage->SetEnabled(hasBox);
    _rewardMultiplier->SetEnabled(hasBox);

    auto mark = [&](const Sprite& outline, const char* titleKey) {
        buttonOutlineImage->Sprite = outline;
        difficultyTitle->SetText(Utf8::ToUpper(localization->Localize(titleKey)));
    };
    // A multiplier of 3 gives the localized word in capitals followed by "x3".
    auto fillBox = [&](const Sprite& box) {
        boxOutlineImage->Sprite = box;
        _rewardMultiplier->SetText(Format("{0} x{1}", Utf8::ToUpper(localization->Localize("ui/text/60")),
                                          multipliers->CurrentMultiplier(levelDifficulty)));
    };
    // The names are one step apart: normal uses the hard sprites and heavy the super hard ones.
    if (levelDifficulty == LevelDifficulty::normal) {
        mark(hardSprite, needLevel ? "ui/levelDifficulty/3" : "ui/levelDifficulty/0");
        fillBox(hardBoxSprite);
    } else if (levelDifficulty == LevelDifficulty::heavy) {
        mark(superHardSprite, needLevel ? "ui/levelDifficulty/4" : "ui/levelDifficulty/1");
        fillBox(superHardBoxSprite);
    } else if (levelDifficulty == LevelDifficulty::bonus) {
        mark(bonusSprite, needLevel ? "ui/levelDifficulty/5" : "ui/levelDifficulty/2");
    }
}

REGISTER_TYPE(LevelDifficultyView);

}
