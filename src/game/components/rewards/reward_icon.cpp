/*
 * Writes a reward's amount and picture into an icon's text and image. SetupText is virtual, so
 * code holding a StoryRoadmapRewardIcon gets the no-ads wording without knowing the type.
 * RewardCountText and ShowAvatar are free functions, which lets views without such an icon share
 * the same format and avatar handling.
 */
#include "game/components/rewards/reward_icon.h"

#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "runtime/format.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Components {

using namespace Core::ResourceSystem;
using Core::Services::ILocalization;

REGISTER_TYPE(StoryRoadmapRewardIcon);
REGISTER_TYPE(NoAdsRewardIcon);

namespace {

constexpr const char* TotemPieceKey = "ui/totem/19";
constexpr const char* TotemPiecesKey = "ui/totem/20";

}

std::string RewardCountText(const ResourceCase& data, const ILocalization& localization) {
    // Counts are printed in their own unit, without conversion: 90 minutes of free lives stay 90
    // and do not become an hour and a half.
    switch (data.ResourceType) {
    case ResourceType::Coins:
    case ResourceType::Energy:
        return std::to_string(data.Count);
    case ResourceType::FreeLives:
        return Format("{0}{1}", data.Count, localization.Localize("ui/timer/minutes"));
    case ResourceType::NoAds:
        return Format("{0}{1}", data.Count, localization.Localize("ui/timer/days"));
    default:
        return Format("x{0}", data.Count);
    }
}

// Call it once per image: each call with an animated avatar adds another child.
void ShowAvatar(Image& picture, const Core::Data::AvatarImageStorage& avatar) {
    picture.Sprite = avatar.sprite;
    // Only the image component is switched off, not its node, so an animated avatar placed under
    // it can still show.
    picture.SetEnabled(static_cast<bool>(avatar.sprite));
    if (!avatar.AnimatedAvatar)
        return;
    const Handle<Node> animated = avatar.AnimatedAvatar.Instantiate(picture.GetNode());
    // Fits the animation to the picture's width: 400 wide in a picture of 200 gives 0.5. A width
    // of 0 would divide by zero, so the avatar then keeps its own scale.
    if (const float width = animated->Size().x; width > 0)
        animated->SetLocalScale(picture.GetNode().Size().x / width);
}

void StoryRoadmapRewardIcon::SetupText(const ResourceCase& data, const ILocalization& localization) {
    // An avatar is its own label. A piece of the totem is named, since its picture is one piece of many.
    _count->GetNode().SetActive(data.ResourceType != ResourceType::Avatar);
    if (data.ResourceType != ResourceType::MegaBooster)
        _count->SetText(RewardCountText(data, localization));
    else if (data.Count > 1)
        _count->SetText(Format(localization.Localize(TotemPiecesKey), data.Count));
    else
        _count->SetText(localization.Localize(TotemPieceKey));
}

void StoryRoadmapRewardIcon::SetupAvatar(const Core::Data::AvatarImageStorage& avatar) {
    // SetupText hides the count for avatars too, so the two calls may come in either order.
    _count->GetNode().SetActive(false);
    ShowAvatar(*_icon, avatar);
}

void StoryRoadmapRewardIcon::HideShine() {
    if (_shineRoot)
        Tweens::Scale(_shineRoot, 0, 0.3f);
}

void StoryRoadmapRewardIcon::AddCanvas() {
    // Reuses a canvas that is already there, so repeated calls do not add a second one.
    Handle<Canvas> canvas = GetComponent<Canvas>();
    if (!canvas)
        canvas = GetNode().AddComponent<Canvas>();
    canvas->OverrideSorting = true;
    canvas->SortingOrder = 2;
}

// Differs from the base for energy as well: 5 reads "x5" here and "5" there. _noAdsText is written
// only for no-ads and otherwise keeps what it had.
void NoAdsRewardIcon::SetupText(const ResourceCase& data, const ILocalization& localization) {
    if (data.ResourceType == ResourceType::NoAds) {
        _count->SetText(Format("{0} {1}", data.Count, localization.Localize("ui/noads/02")));
        _noAdsText->SetText(localization.Localize("ui/noads/03"));
    } else if (data.ResourceType == ResourceType::Energy) {
        _count->SetText(Format("x{0}", data.Count));
    } else {
        _count->SetText(RewardCountText(data, localization));
    }
}

}
