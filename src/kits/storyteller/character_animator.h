/*
 * Declares the animator that shares one skeleton among a character's layers, and the controller
 * that runs its emotion layer. Callers reach body animation, position, flip and expression through
 * the interface; breath, emotion, speech and blink are on the concrete class. Creation calls
 * Initialize, which builds the helper objects, and the per-frame update advances them. Helpers
 * point into the skeleton, so they are usable only between Initialize and Deinit.
 */
#pragma once

#include "engine/scene/component.h"
#include "kits/storyteller/face.h"

namespace Pelagrin::Game::Components::Character {

class CharacterComponent;

/// Plays the emotion's start and loop animations on its track, timed by hand.
class EmotionController {
public:
    static constexpr float DEFAULT_MIX_DURATION = 0.2f;

    // Keeps a plain pointer; the skeleton must outlive the controller.
    EmotionController(SkeletonAnimation& skeleton, int track) : _skeleton(&skeleton), _track(track) {}
    ~EmotionController();

    const Emotion* Current() const { return _emotion; }
    // Null fades the current emotion out.
    void SetEmotion(const Emotion* emotion);
    void Update(float dt);

private:
    void Start();
    // Puts an entry under manual time and stores it in `slot` until the skeleton disposes of it.
    // `slot` and `disposal` must belong together, and the slot must stay at its address while
    // subscribed.
    Ref<TrackEntry> Keep(Ref<TrackEntry> entry, Ref<TrackEntry>& slot, Subscription& disposal);

    SkeletonAnimation* _skeleton;
    int _track;
    // Borrowed, and compared by address: the emotion must stay alive while it is set.
    const Emotion* _emotion = nullptr;
    // Null unless the emotion opens with a start animation that is still held.
    Ref<TrackEntry> _startEntry;
    Ref<TrackEntry> _idleEntry;
    Subscription _startDisposal;
    Subscription _idleDisposal;
};

class ICharacterAnimator : public virtual Object {
public:
    virtual Vec3 Position() const = 0;
    virtual void SetPosition(Vec3 position) = 0;
    virtual SkeletonAnimation& Skeleton() const = 0;
    virtual FacialExpression GetFacialExpression() const = 0;
    virtual bool FlipX() const = 0;
    virtual void SetFlipX(bool flip) = 0;
    // `reset` restarts the pair even if it is already playing.
    virtual TrackEntryBlend SetAnimation(const AnimationBlend& blend, bool loop, bool reset) = 0;
    virtual TrackEntryBlend GetCurrentAnimation() const = 0;
    virtual bool IsAlreadySet(const AnimationBlend& blend) const = 0;
    // Changes only the weight of the mix-in, not what plays.
    virtual void AdjustAnimationBlend(float factor) = 0;
    virtual void SetExpression(const FacialExpression& expression, std::optional<SmoothExpressionTiming> timing) = 0;
    virtual void FinishTransitions() = 0;
};

/// Divides the skeleton's tracks among the body pair, breath, speech, emotion, face and blink, and plays them.
class CharacterAnimator : public Component, public ICharacterAnimator {
public:
    // Takes this track and the next one, 0 and 1 by default. The emotion, face and tweener receive
    // their tracks in Initialize, so a later change reaches them only through Initialize(true);
    // breath, speech and blink read theirs on every call.
    int m_mainTrackIndex = 0;
    int m_breathTrackIndex = 2;
    int m_speechTrackIndex = 3;
    int m_emotionTrackIndex = 4;
    int m_faceTrackIndex = 5;
    /// Past the face's five tracks (three looks and the two eyelids), so that a blink leaves the eyelids attached.
    int m_blinkTrackIndex = 10;
    SmoothExpressionTiming m_faceExpressionTiming;

    Vec3 Position() const override;
    void SetPosition(Vec3 position) override;
    SkeletonAnimation& Skeleton() const override;
    FacialExpression GetFacialExpression() const override;
    bool FlipX() const override;
    void SetFlipX(bool flip) override;
    TrackEntryBlend SetAnimation(const AnimationBlend& blend, bool loop, bool reset) override;
    // The unnamed int is ignored; the pair goes to m_mainTrackIndex.
    TrackEntryBlend SetAnimation(const AnimationBlend& blend, int, bool loop, bool reset) {
        return SetAnimation(blend, loop, reset);
    }
    TrackEntryBlend GetCurrentAnimation() const override;
    bool IsAlreadySet(const AnimationBlend& blend) const override;
    void AdjustAnimationBlend(float factor) override;
    void SetExpression(const FacialExpression& expression, std::optional<SmoothExpressionTiming> timing) override;
    void FinishTransitions() override;

    void SetBreath(AnimationRef animation);
    void SetEmotion(const Emotion* emotion);
    // Null both when no emotion is set and when the animator is not initialized.
    const Emotion* CurrentEmotion() const { return _emotions ? _emotions->Current() : nullptr; }
    /// Ends the speech animation when disposed.
    std::shared_ptr<void> Speak(float speed);
    void Blink();

    // Does nothing on an initialized animator unless forced, and throws if the node has no
    // skeleton.
    void Initialize(bool force = false);
    void Deinit();
    bool IsInitialized() const { return _initialized; }
    void ManualUpdate();
    /// Throws when two layers share a track.
    void ValidateTracks() const;

    FIELDS(m_mainTrackIndex, m_breathTrackIndex, m_speechTrackIndex, m_emotionTrackIndex, m_faceTrackIndex,
           m_blinkTrackIndex, m_faceExpressionTiming);

private:
    void WhenCreated() override { Initialize(); }
    void Update() override;
    void Step(float dt);

    Handle<SkeletonAnimation> _skeleton;
    Handle<CharacterComponent> _character;
    std::unique_ptr<BlendTweener> _tweener;
    std::unique_ptr<EmotionController> _emotions;
    // Null when the character has no data or no skeleton data, hence the checks before each use.
    std::unique_ptr<FaceAnimator> _face;
    // The pair from the last start by SetAnimation; GetCurrentAnimation asks the skeleton instead.
    TrackEntryBlend _current;
    Ref<TrackEntry> _breath;
    bool _initialized = false;
};

}
