/*
 * Shows progress towards a new element as a text such as "2/4" and a filled bar. `Initialize` sets
 * the state before the win, and `UpdateCounter` then moves it on by the level just won. Both take
 * their text and share from `ShowCount`.
 */
#include "puzzle/ui/win/progress_bar_view.h"

#include "engine/clips/animation.h"
#include "engine/scene/template.h"
#include "engine/text/text.h"
#include "engine/tween/tween.h"
#include "puzzle/tutorial/mechanics_tutorial_service.h"
#include "runtime/format.h"
#include "runtime/type_registry.h"

namespace Mahjong::UI {

REGISTER_TYPE(WinScreenProgressBarView);

void WinScreenProgressBarView::Initialize(int actualLevel, const MechanicTutorialResult& result) {
    GetNode().SetActive(true);
    _elementIcon->Sprite = _icons->GetSprite(result.Type);
    _progressBarMask->FillAmount = ShowCount(actualLevel - result.StartLevel, result);
    PlaceIcon(result.Type);
}

void WinScreenProgressBarView::UpdateCounter(int actualLevel, const MechanicTutorialResult& result) {
    // The added 1 counts the level just won. With levels 5 to 8 and level 6 won, `Initialize`
    // shows 1/4 and this shows 2/4, a share of 0.5.
    const float share = ShowCount(actualLevel - result.StartLevel + 1, result);
    const Tween fill = Tweens::FillAmount(_progressBarMask, share, _fillTime).SetEase(_fillEase);
    if (actualLevel == result.EndLevel)
        fill.OnComplete({this, [this] { _animations->Play(_appearanceClip); }});
}

float WinScreenProgressBarView::ShowCount(int done, const MechanicTutorialResult& result) {
    // Both end levels count: 5 to 8 makes 4.
    const int total = result.EndLevel - result.StartLevel + 1;
    _progressText->SetText(Format("{0}/{1}", done, total));
    return InverseLerp(0, static_cast<float>(total), static_cast<float>(done));
}

void WinScreenProgressBarView::PlaceIcon(TutorialTypes type) {
    using enum TutorialTypes;
    static const std::map<TutorialTypes, float> places{
        {Bubble, 233}, {Glove, 180}, {Boomerang, 165}, {Propeller, 185}, {Bomb, 190}};
    Node& icon = _elementIcon->GetNode();
    icon.SetSize(Vec2(type == Bubble ? 166 : 128));
    // A type without an entry keeps the position it has.
    if (const auto place = places.find(type); place != places.end())
        icon.SetAnchoredPosition({place->second, 0});
}

}
