#pragma once

#include "core/sound/sound_service.h"
#include "core/vibration/vibrate.h"
#include "core/views/view_base.h"
#include "core/views/view_service.h"
#include "engine/clips/animator.h"
#include "engine/particles/particle_system.h"
#include "game/components/rewards/reward_panel.h"
#include "game/components/rewards/tap_prompt.h"

namespace Pelagrin::Game::Components {

/// Its show is the whole presentation: of a wooden box, of a paper box, or of a single reward without any.
class RewardPanelView final : public View<IRewardPanelView> {
    void WhenShown() override;
    Task<> PlayShow(CancellationToken) override;

    Task<> PresentWoodenBox();
    std::string DescriptionBelowTitle() const;
    Task<> PresentPaperBoxOrSingleReward();
    void MakeOwnBox();
    Task<> StartFlowWithBox();
    void PlaceBox();
    void OnBoxEvent(TrackEntry&, const AnimationEvent& event);
    void ReleaseRewards();
    void SpawnSoloReward(int place);
    Task<> StartVibrate();
    Task<> AwaitClaim();
    void ReleaseAdditionalItems();
    Task<> FadeInBackground();
    Task<> FadeOutView();
    Task<> Wait(float seconds);
    /// Each wait of the show. The panel may go with the game's views during any of them (a restart), even within one
    /// that then ends at once (a fade whose hide the restart awaited), and the show ends as cancelled rather than go on
    /// over what went with it.
    Task<> Await(Task<> step);
    const BoxAnimationConfigSO& BoxAnimations() const;

    Handle<Animator> _animator;
    Handle<ParticleSystem> _particle;
    Handle<ParticleSystem> _particleExplosion;
    Handle<TapPrompt> _prompt;
    Handle<Text> _title;
    Handle<Text> _description;
    Handle<Node> _rewardParent;
    /// The parent of a wooden box, and the place of a paper one.
    Handle<Node> _boxPosition;
    Handle<Node> _ikRectPosition;
    Template _soloReward;
    Template _noAdsSoloReward;
    Template _boxTemplate;
    Template _woodenBoxTemplate;
    Template _roadmapGiftRewardsFlight;
    Handle<BoxColorChanger> _boxColorChanger;
    Ref<BoxAnimationConfigSO> _defaultBoxAnimationConfig;

    Inject<Core::Vibration::IVibrate> _vibrate;
    Inject<Core::SoundSystem::ISoundService> _soundService;
    Inject<Features::MegaBoosters::IMegaBoosterIconGenerator> _megaBoosterIconGenerator;
    Inject<IViewService> _viewService;

    CancellationSource _vibrateCancellationToken;

    FIELDS(_animator, _particle, _particleExplosion, _prompt, _title, _description, _rewardParent, _boxPosition,
           _ikRectPosition, _soloReward, _noAdsSoloReward, _boxTemplate, _woodenBoxTemplate, _roadmapGiftRewardsFlight,
           _boxColorChanger, _defaultBoxAnimationConfig);
};

}
