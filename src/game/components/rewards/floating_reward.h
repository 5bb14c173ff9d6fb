#pragma once

#include "core/data/remote/offers_config.h"
#include "core/resource_system/resource_case.h"
#include "engine/clips/animation.h"
#include "engine/scene/template.h"
#include "engine/text/text.h"

namespace Pelagrin::Game::Components {

/// Something that floats up and vanishes, in one clip.
class FloatingElement : public Component {
public:
    Task<> PlayAnimation();

protected:
    Handle<Animation> _animation;
    AnimationClip _fullAnimation;

    FIELDS(_animation, _fullAnimation);
};

/// Starts the elements one after another, the last first, and ends when all have played.
Task<> PlayStaggered(std::vector<Handle<FloatingElement>> elements, CancellationToken token);

class FloatingRewardElement final : public FloatingElement {
public:
    void Setup(std::string count) { _counter->SetText(std::move(count)); }

private:
    Handle<Text> _counter;

    FIELDS_AFTER(FloatingElement, _counter);
};

/// A box shows no count.
class FloatingBoxElement final : public FloatingElement {};

struct FloatingRewardCase {
    Vec2 CenterWorldPosition;
    /// The second list is shown only when the first is absent.
    std::optional<std::vector<Core::ResourceSystem::ResourceCase>> ResourceCases;
    std::optional<std::vector<Core::Data::ChainOfferReward>> ChainOfferRewards;
};

/// Floats a row of "+N" labels over the place on its screen where a reward was claimed. Calls may overlap.
class FloatingReward final : public Component {
public:
    static float GetRewardsWidth(int elementsCount);

    /// Fails with std::out_of_range for a kind that has no label.
    Task<> Setup(FloatingRewardCase rewardCase);

private:
    const Template& TemplateOf(Core::ResourceSystem::ResourceType type) const;

    Template _coinsTemplate;
    Template _bombTemplate;
    Template _boomerangTemplate;
    Template _gloveTemplate;
    Template _propellerTemplate;
    Template _liveTemplate;
    Template _avatarTemplate;

    FIELDS(_coinsTemplate, _bombTemplate, _boomerangTemplate, _gloveTemplate, _propellerTemplate, _liveTemplate,
           _avatarTemplate);
};

/// The same for one reward box.
class FloatingBoxReward final : public Component {
public:
    Task<> SetupBoxReward(Vec3 worldPos);

private:
    Template _boxTemplate;

    FIELDS(_boxTemplate);
};

}
