/*
 * Floats reward labels over a world position. `Setup` takes the rewards from whichever list is
 * present, makes a row node, puts one filled label per reward in it and plays them staggered; the
 * box variant plays a single element without text. The row belongs to the call, so overlapping
 * calls each have their own, and it goes even when the call fails.
 */
#include "game/components/rewards/floating_reward.h"

#include "engine/ui/layout.h"
#include "runtime/format.h"
#include "runtime/loop.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Components {

using namespace Core::ResourceSystem;

REGISTER_TYPE(FloatingRewardElement);
REGISTER_TYPE(FloatingBoxElement);
REGISTER_TYPE(FloatingReward);
REGISTER_TYPE(FloatingBoxReward);

namespace {

/// The row of one call, which goes when the call ends.
class RewardGroup {
public:
    RewardGroup(Node& parent, int elementsCount, Vec3 worldPosition) : _node(Node::Create("reward group", parent)) {
        const Handle<FlowLayout> layout = _node->AddComponent<FlowLayout>();
        layout->Spacing = {15, 15};
        layout->Align = LayoutAlignment::Bottom;
        _node->SetSize({FloatingReward::GetRewardsWidth(elementsCount), 200});
        _node->SetPosition(worldPosition);
    }
    // A copy would make two owners destroy the same node.
    RewardGroup(const RewardGroup&) = delete;
    ~RewardGroup() {
        if (_node)
            _node->Destroy();
    }

    Node& GetNode() const { return *_node; }

private:
    Handle<Node> _node;
};

std::vector<ResourceCase> RewardsOf(const FloatingRewardCase& rewardCase) {
    // A list that is present but empty still wins and gives no labels. With both lists absent,
    // `value` below throws std::bad_optional_access.
    if (rewardCase.ResourceCases)
        return *rewardCase.ResourceCases;
    std::vector<ResourceCase> rewards;
    for (const Core::Data::ChainOfferReward& reward : rewardCase.ChainOfferRewards.value())
        rewards.push_back({reward.type, reward.amount});
    return rewards;
}

}

Task<> FloatingElement::PlayAnimation() {
    _animation->Play(_fullAnimation);
    return Delay(_fullAnimation.Length(), DestroyToken());
}

// The list is taken by value because the coroutine still reads it after its caller has moved on.
Task<> PlayStaggered(std::vector<Handle<FloatingElement>> elements, CancellationToken token) {
    std::vector<Task<>> playing;
    // With three elements the third starts at 0 seconds, the second at 0.06 and the first at 0.12.
    for (auto element = elements.rbegin(); element != elements.rend(); ++element) {
        playing.push_back((*element)->PlayAnimation());
        co_await Delay(0.06f, token);
    }
    co_await WhenAll(playing);
}

// The steps equal one, two and three columns of 100 with the row's spacing of 15 between them: 2 *
// 100 + 15 = 215 and 3 * 100 + 2 * 15 = 330. Four elements therefore get the width of two columns.
float FloatingReward::GetRewardsWidth(int elementsCount) {
    if (elementsCount < 1)
        return 0;
    if (elementsCount == 1)
        return 100;
    return elementsCount < 5 ? 215 : 330;
}

Task<> FloatingReward::Setup(FloatingRewardCase rewardCase) {
    const std::vector<ResourceCase> rewards = RewardsOf(rewardCase);
    // Has to outlive the wait at the end, since its destructor takes the labels away.
    const RewardGroup group(GetNode(), Count(rewards), {rewardCase.CenterWorldPosition, 0});
    std::vector<Handle<FloatingElement>> labels;
    for (const ResourceCase& reward : rewards) {
        const auto label = TemplateOf(reward.ResourceType).Instantiate<FloatingRewardElement>(group.GetNode());
        label->Setup(Format("+{0}", reward.Count));
        labels.emplace_back(label);
    }
    co_await PlayStaggered(labels, DestroyToken());
}

const Template& FloatingReward::TemplateOf(ResourceType type) const {
    switch (type) {
    case ResourceType::Coins:
        return _coinsTemplate;
    case ResourceType::Bombs:
        return _bombTemplate;
    case ResourceType::Boomerangs:
        return _boomerangTemplate;
    case ResourceType::Gloves:
        return _gloveTemplate;
    case ResourceType::Shuffle:
        return _propellerTemplate;
    case ResourceType::Avatar:
        return _avatarTemplate;
    case ResourceType::FreeLives:
        return _liveTemplate;
    default:
        // Leaves `Setup` before any label has played; the row's destructor removes those already
        // made.
        throw std::out_of_range(Format("There is no floating label for {0}.", type));
    }
}

Task<> FloatingBoxReward::SetupBoxReward(Vec3 worldPos) {
    const RewardGroup group(GetNode(), 1, worldPos);
    co_await _boxTemplate.Instantiate<FloatingBoxElement>(group.GetNode())->PlayAnimation();
    co_await Delay(0.08f, DestroyToken());
}

}
