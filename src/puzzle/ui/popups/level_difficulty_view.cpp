#include "puzzle/ui/popups/level_difficulty_view.h"

#include "core/services/localization.h"
#include "engine/assets/assets.h"
#include "engine/scene/template.h"
#include "engine/text/text.h"
#include "runtime/type_registry.h"

namespace Mahjong::UI {

REGISTER_TYPE(MahjongLevelDifficultyView);

void MahjongLevelDifficultyView::ChooseLevelDifficulty(LevelDifficulty levelDifficulty,
                                                       const ILocalization& localization, bool needLevel) {
    if (!_difficultyTitle || !_boxOutlineImage || !_buttonOutlineImage)
        return;
    const bool hasBadge = levelDifficulty != LevelDifficulty::easy;
    const bool isBonus = levelDifficulty == LevelDifficulty::bonus;
    _difficultyTitle->SetEnabled(hasBadge);
    _boxOutlineImage->SetEnabled(hasBadge);
    _buttonOutlineImage->SetEnabled(hasBadge);
    if (_bonusShine)
        _bonusShine->SetActive(isBonus && !needLevel);

    const auto dress = [&](const Sprite& button, const Sprite& box, const char* shortKey, const char* longKey) {
        _buttonOutlineImage->Sprite = button;
        _boxOutlineImage->Sprite = box;
        _difficultyTitle->SetText(localization.Localize(needLevel ? longKey : shortKey));
    };
    if (levelDifficulty == LevelDifficulty::normal)
        dress(_hardSprite, _hardBoxSprite, "ui/levelDifficulty/0", "ui/levelDifficulty/3");
    else if (levelDifficulty == LevelDifficulty::heavy)
        dress(_superHardSprite, _superHardBoxSprite, "ui/levelDifficulty/1", "ui/levelDifficulty/4");
    else if (isBonus)
        dress(_bonusSprite, _bonusBoxSprite, "ui/levelDifficulty/2", "ui/levelDifficulty/5");

    _difficultyTitle->Color = isBonus ? _bonusTextColor : Color::White;
    _difficultyTitle->UpperCase = true;
    _difficultyTitle->FontSize = 30;
    if (needLevel)
        FitToTitle();
}

void MahjongLevelDifficultyView::FitToTitle() {
    const auto setWidth = [](Node& node, float width) { node.SetSize({width, node.Size().y}); };
    const float width = _difficultyTitle->PreferredSize().x;
    setWidth(_difficultyTitle->GetNode(), std::min(width, 330.f));
    setWidth(_boxOutlineImage->GetNode(), std::min(width + 40, 380.f));
}

}
