#pragma once

#include "engine/audio/audio_source.h"
#include "engine/input/pointer.h"
#include "engine/scene/component.h"
#include "game/features/story/decorations/decoration_panel.h"
#include "runtime/cancellation.h"

#include <map>

namespace Pelagrin::Core::Services {
class IAdsService;
}
namespace Pelagrin::Game::Services {
class AdAnalyticService;
}
namespace Pelagrin::Game::Features::ProgressSystem {
class IDecorProgress;
}

namespace Pelagrin::Game::Features::Story {

class DecorationPanelController;
class IMarksController;
class IStoryScreenFlow;
class IStoryViewFactory;

/// One finger's press on a decoration, until it is released.
class HoldStatus {
public:
    explicit HoldStatus(int id) : ID(id) {}

    const int ID;

    CancellationToken Token() const { return _cancel.Token(); }
    void Cancel() const { _cancel.Cancel(); }
    void Dispose() const { _cancel.Cancel(); }

private:
    const CancellationSource _cancel;
};

/// Turns presses into a hold: a finger that stays down long enough raises `Held`, each finger for itself.
class DecorInteraction final : public Object {
public:
    explicit DecorInteraction(float holdDuration) : _holdDuration(holdDuration) {}

    Event<> Held;

    void OnPressed(int pointerId);
    /// Also for a finger that slides off. Nothing changes once `Held` was raised.
    void OnReleased(int pointerId);

private:
    Task<> WaitHold(CancellationToken token);

    const float _holdDuration;
    std::map<int, HoldStatus> _fingers;
};

/// A design as the stage's author sets it: its icon in the panel and the sound that confirms it.
struct DesignData {
    Sprite m_icon;
    Pelagrin::AudioClip AudioClip;
    FIELDS(m_icon, AudioClip);
};

/// A place of a stage that the player dresses in one of three designs, once the quest has unlocked it: a hold on it
/// opens the design panel. The design, the lock and whether the advertisement for design 3 was watched are saved
/// under the decoration's id.
class DecorationComponent : public Component, public IPointerHandler {
public:
    /// Raised as a design selection starts; the source completes once the player has confirmed a design.
    Event<CompletionSource<>> StartedSelecting;
    Handle<Pelagrin::AudioSource> AudioSource;
    DesignIndex DesignIndex = 0;
    bool IsAdsViewed = false;
    InjectOptional<Core::Services::IAdsService> AdsService;
    InjectOptional<Services::AdAnalyticService> RewardedAnalytics;

    const std::string& Id() const { return m_id; }
    const Ref<IDecorAnimator>& Animator() const { return m_animator; }
    bool IsUnlocked() const { return _unlocked; }
    bool IsSelecting() const { return _isSelecting; }

    void PointerDown(const PointerEvent& event) override;
    void PointerUp(const PointerEvent& event) override;
    void PointerExit(const PointerEvent& event) override;

    /// Unlocks and saves; nothing when it is unlocked already.
    void Unlock();
    /// The design choice with the panel: it starts from design 1, reports each pick at once, and ends once the player
    /// has applied one and its confirmation has played.
    Task<> SelectDesign(CancellationToken ct);
    void SetDesign(Story::DesignIndex index);
    virtual void ResetAnimator();
    virtual Task<> UpdateAnimator();
    void Load();
    void Save();
    std::vector<DesignEntry> EnumerateDesigns() const;

    /// For the stage's author.
    void EditorUnlock() { Unlock(); }
    void SetDesign0();
    void SetDesign1() { TryDesign(1); }
    void SetDesign2() { TryDesign(2); }
    void SetDesign3() { TryDesign(3); }

protected:
    /// Plays the confirmed design's confirmation.
    virtual Task<> AnimateOnSelected(AudioClip clip);

    void WhenInjected() override;
    void WhenDestroyed() override;

    Ref<IDecorAnimator> m_animator;

private:
    /// Keeps the panel's design picks flowing to the decoration for as long as it lives.
    class DesignPanelEventScope {
    public:
        DesignPanelEventScope(DecorationComponent& owner, const Ref<DecorationPanelController>& controller);
        ~DesignPanelEventScope();
        DesignPanelEventScope(const DesignPanelEventScope&) = delete;
        DesignPanelEventScope& operator=(const DesignPanelEventScope&) = delete;

    private:
        Subscription _subscription;
    };

    Task<> RunSelection(CancellationToken ct, std::optional<CurrentStoryState> stateOnClose);
    void OnDecorationHeld();
    void DesignClicked(int index);
    void TryDesign(Story::DesignIndex index);

    std::string m_id;
    float m_holdDuration = 0.5f;
    DesignData m_design1;
    DesignData m_design2;
    DesignData m_design3;

    bool _unlocked = false;
    bool _isSelecting = false;
    Inject<ProgressSystem::IDecorProgress> _progress;
    Inject<IStoryViewFactory> _viewFactory;
    InjectOptional<IStoryHelperService> _storyHelperService;
    InjectOptional<IMarksController> _marksController;
    InjectOptional<IStoryScreenFlow> _storyScreen;
    Ref<DecorInteraction> _interaction;
    Ref<DecorationPanelController> _controller;
    Handle<IDecorationPanel> _panel;

    FIELDS(AudioSource, m_id, m_holdDuration, m_design1, m_design2, m_design3, m_animator);
};

/// A decoration drawn by several animators at once.
class MultipleDecorationComponent final : public DecorationComponent {
public:
    void ResetAnimator() override;
    Task<> UpdateAnimator() override;

protected:
    Task<> AnimateOnSelected(AudioClip clip) override;

private:
    std::vector<Ref<IDecorAnimator>> m_animators;

    FIELDS_AFTER(DecorationComponent, m_animators);
};

}
