/*
 * Shows a bundle of rewards as floating pictures with counts. When the panel is shown it makes one
 * element per case under its layout node, gives each a sprite and a number, and passes them to
 * `PlayStaggered`, whose task becomes the show itself. The controller adds nothing to its base,
 * and the registration at the end ties it to the view's interface.
 */
#include "game/components/rewards/floating_reward_panel.h"

#include "core/views/view_base.h"
#include "core/views/view_controller.h"
#include "engine/assets/assets.h"
#include "game/components/rewards/floating_reward.h"
#include "game/features/mega_boosters/mega_booster_service.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Components {

using namespace Core::ResourceSystem;

class FloatingRewardView final : public FloatingElement {
public:
    void Setup(const ResourceCase& reward) {
        _image->Sprite = SpriteOf(reward.ResourceType);
        // A kind without a sprite hides the image but still shows its count.
        _image->SetEnabled(static_cast<bool>(_image->Sprite));
        _counter->SetText(std::to_string(reward.Count));
    }

private:
    Sprite SpriteOf(ResourceType type) const {
        using enum ResourceType;
        // This picture depends on the booster service, so it is asked for on each call and is not
        // kept in a field like the others.
        if (type == MegaBooster)
            return _megaBoosterConfigAsset->PreviousOpenPartIcon(*_megaBoosterService);
        // A type missing from this table yields an empty sprite, where `FloatingReward` throws for
        // a kind it has no label for.
        const OrderedMap<ResourceType, Sprite> sprites{
            {Coins, _coinSprite},   {Bombs, _bombsSprite},     {Boomerangs, _boomerangSprite},
            {Gloves, _gloveSprite}, {Shuffle, _shuffleSprite}, {Avatar, _avatarSprite},
            {NoAds, _noAdsSprite},  {Energy, _energySprite},   {FreeLives, _healthSprite},
        };
        return sprites.GetOrDefault(type);
    }

    Handle<Text> _counter;
    Handle<Image> _image;
    Sprite _coinSprite, _energySprite, _healthSprite, _noAdsSprite, _avatarSprite;
    Sprite _bombsSprite, _shuffleSprite, _gloveSprite, _boomerangSprite;
    Inject<Features::MegaBoosters::IMegaBoosterService> _megaBoosterService;
    Inject<Features::MegaBoosters::MegaBoosterConfigAsset> _megaBoosterConfigAsset;

    FIELDS_AFTER(FloatingElement, _counter, _image, _coinSprite, _energySprite, _healthSprite, _noAdsSprite,
                 _avatarSprite, _bombsSprite, _shuffleSprite, _gloveSprite, _boomerangSprite);
};

class FloatingRewardPanelView final : public View<IFloatingRewardPanelView> {
    Task<> PlayShow(CancellationToken) override {
        std::vector<Handle<FloatingElement>> views;
        for (const ResourceCase& reward : _input->Resources.ResourceCases) {
            const auto view = _floatingRewardTemplate.Instantiate<FloatingRewardView>(_layoutGroup);
            view->Setup(reward);
            views.emplace_back(view);
        }
        // Reached once every element is made and filled, so none plays before the row is complete.
        // The list is moved into the task, which goes on after this method has returned.
        return PlayStaggered(std::move(views), DestroyToken());
    }

    Template _floatingRewardTemplate;
    Handle<Node> _layoutGroup;

    FIELDS(_floatingRewardTemplate, _layoutGroup);
};

class FloatingRewardController final : public ViewController<IFloatingRewardPanelView> {};

REGISTER_TYPE(FloatingRewardView);
REGISTER_TYPE(FloatingRewardPanelView);
REGISTER_VIEW(IFloatingRewardPanelView, Panel, FloatingRewardController);

}
