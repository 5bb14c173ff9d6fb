#pragma once

#include "core/data/avatar.h"
#include "core/resource_system/resource_case.h"
#include "core/services/localization.h"
#include "engine/text/text.h"

namespace Pelagrin::Game::Components {

/// One reward's picture and amount, in a box or on the roadmap.
class StoryRoadmapRewardIcon : public Component {
public:
    void SetupImage(Sprite sprite) { _icon->Sprite = std::move(sprite); }
    virtual void SetupText(const Core::ResourceSystem::ResourceCase& data,
                           const Core::Services::ILocalization& localization);
    void SetupAvatar(const Core::Data::AvatarImageStorage& avatar);
    void HideShine();
    /// Lifts it over its surroundings.
    void AddCanvas();

protected:
    Handle<Text> _count;
    Handle<Image> _icon;
    /// May be absent.
    Handle<Node> _shineRoot;

    FIELDS(_count, _icon, _shineRoot);
};

/// Spells out the days, and says what they are free of.
class NoAdsRewardIcon final : public StoryRoadmapRewardIcon {
public:
    void SetupText(const Core::ResourceSystem::ResourceCase& data,
                   const Core::Services::ILocalization& localization) override;

private:
    Handle<Text> _noAdsText;

    FIELDS_AFTER(StoryRoadmapRewardIcon, _noAdsText);
};

/// "100" for coins and energy, "30m" and "7d" for periods, and otherwise "x2".
std::string RewardCountText(const Core::ResourceSystem::ResourceCase& data,
                            const Core::Services::ILocalization& localization);
/// Shows the avatar in the image, with its animation if it has one.
void ShowAvatar(Image& picture, const Core::Data::AvatarImageStorage& avatar);

}
