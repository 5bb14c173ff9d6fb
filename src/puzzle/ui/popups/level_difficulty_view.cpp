/*
 * Dresses a button frame and its tab for a level's difficulty. Every switchable part is set on or
 * off before the early returns, so one view can be used again for another level without keeping
 * parts of the old look.
 */
#include "puzzle/ui/popups/level_difficulty_view.h"

#include "core/services/localization.h"
#include "engine/assets/assets.h"
#include "engine/scene/template.h"
#include "engine/text/text.h"
#include "puzzle/api/multiplier_config_service.h"
#include "runtime/format.h"
#include "runtime/type_registry.h"
#include "runtime/utf8.h"

namespace Mahjong::UI {

REGISTER_TYPE(MahjongLevelDifficultyView);

void MahjongLevelDifficultyView::ChooseLevelDifficulty(LevelDifficulty levelDifficulty,
                                                       const ILocalization& localization, bool needLevel,
                                                       Borrowed<const IMultiplierConfigService> multipliers) {
    if (!_difficultyTitle || !_boxOutlineImage || !_buttonOutlineImage)
        return;

    struct Look {
        const Sprite* Button;
        const Sprite* Box;
        const char* ShortKey;
        const char* LongKey;
    };
    // Enum and sprite names are one step apart: normal takes the hard look and heavy the super
    // hard one. Any other value leaves this empty.
    std::optional<Look> look;
    if (levelDifficulty == LevelDifficulty::normal)
        look = Look{&_hardSprite, &_hardBoxSprite, "ui/levelDifficulty/0", "ui/levelDifficulty/3"};
    else if (levelDifficulty == LevelDifficulty::heavy)
        look = Look{&_superHardSprite, &_superHardBoxSprite, "ui/levelDifficulty/1", "ui/levelDifficulty/4"};
    else if (levelDifficulty == LevelDifficulty::bonus)
        look = Look{&_bonusSprite, &_bonusBoxSprite, "ui/levelDifficulty/2", "ui/levelDifficulty/5"};

    const bool isBonus = levelDifficulty == LevelDifficulty::bonus;
    // The pointer is set in each look; the test is whether the sprite behind it is.
    const bool hasBox = look && *look->Box;
    _difficultyTitle->SetEnabled(look.has_value());
    _buttonOutlineImage->SetEnabled(look.has_value());
    _boxOutlineImage->SetEnabled(hasBox);
    if (_rewardMultiplier)
        _rewardMultiplier->SetEnabled(hasBox);
    if (_bonusShine)
        _bonusShine->SetActive(isBonus && !needLevel);
    // The template's colour is stored before the first change, so a view that goes from bonus to
    // another difficulty gets it back.
    if (_bonusTextColor) {
        if (!_titleColor)
            _titleColor = _difficultyTitle->Color;
        _difficultyTitle->Color = isBonus ? *_bonusTextColor : *_titleColor;
    }
    if (!look)
        return;

    _buttonOutlineImage->Sprite = *look->Button;
    _difficultyTitle->SetText(Utf8::ToUpper(localization.Localize(needLevel ? look->LongKey : look->ShortKey)));
    if (!hasBox)
        return;
    _boxOutlineImage->Sprite = *look->Box;
    // With a text of "Reward" and a multiplier of 2 this reads "REWARD x2".
    if (_rewardMultiplier && multipliers)
        _rewardMultiplier->SetText(Format("{0} x{1}", Utf8::ToUpper(localization.Localize("ui/text/60")),
                                          multipliers->CurrentMultiplier(levelDifficulty)));
    else if (!_rewardMultiplier && needLevel)
        FitToTitle();
}

// Call it after SetText, since it measures the current title. A preferred width of 200 gives a
// title of 200 and a box of 240; one of 350 is capped at 330 and 380. Heights stay as they are.
void MahjongLevelDifficultyView::FitToTitle() {
    const auto setWidth = [](Node& node, float width) { node.SetSize({width, node.Size().y}); };
    const float width = _difficultyTitle->PreferredSize().x;
    setWidth(_difficultyTitle->GetNode(), std::min(width, 330.f));
    setWidth(_boxOutlineImage->GetNode(), std::min(width + 40, 380.f));
}

}
