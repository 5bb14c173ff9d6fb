/*
 * Drives a character's skeleton by giving each layer its own tracks: body pair, breath, speech,
 * emotion, face and blink. Initialize finds the skeleton and builds the helpers for emotion, face
 * and blend, and must succeed before the animation calls are used. After that each frame's Step
 * advances the emotion by hand and updates the face, while the other layers are started here and
 * then left to the skeleton. Deinit drops the helpers and the kept entries.
 */
#include "kits/storyteller/character_animator.h"

#include "core/logging/log.h"
#include "kits/storyteller/character_component.h"

#include <map>
#include <stdexcept>

namespace Pelagrin::Game::Components::Character {

// The callbacks refer to the slots of this object, and entries can outlive it in the skeleton's
// state, so they are unsubscribed first.
EmotionController::~EmotionController() {
    _startDisposal.Dispose();
    _idleDisposal.Dispose();
}

void EmotionController::SetEmotion(const Emotion* emotion) {
    // Compares addresses: setting the same emotion again does not restart it, even if its contents
    // have changed.
    if (emotion == _emotion)
        return;
    _emotion = emotion;
    Start();
}

Ref<TrackEntry> EmotionController::Keep(Ref<TrackEntry> entry, Ref<TrackEntry>& slot, Subscription& disposal) {
    // Drops the subscription to the slot's former entry before the slot takes a new one.
    disposal.Dispose();
    slot = entry;
    // Stops the entry's own clock; Update moves its times instead, and with both running it would
    // advance twice.
    entry->TimeScale = 0;
    const TrackEntry* held = entry.Get();
    // A plain pointer used only for comparison, so the callback does not keep the entry alive. The
    // comparison protects a slot that has since been given another entry.
    disposal = entry->OnDisposed.Subscribe(Callback<>::Unowned([&slot, held] {
        if (slot.Get() == held)
            slot = nullptr;
    }));
    return entry;
}

void EmotionController::Start() {
    AnimationState& state = _skeleton->State();
    _startDisposal.Dispose();
    // The emotion may have no start animation, so the old start entry must not go on being
    // advanced.
    _startEntry = nullptr;
    if (!_emotion) {
        // No emotion fades the track to the empty animation; that entry is kept too, because its
        // mix only moves when Update adds to MixTime.
        Keep(state.SetEmptyAnimation(_track, DEFAULT_MIX_DURATION), _idleEntry, _idleDisposal);
        return;
    }
    switch (_emotion->m_start) {
    case Emotion::StartType::StartAnimation:
        Keep(state.SetAnimation(_track, _emotion->m_startAnimation, false), _startEntry, _startDisposal);
        // Queued behind the start animation, with no mix so that the loop takes over at once.
        Keep(state.AddAnimation(_track, _emotion->m_animation, true, 0), _idleEntry, _idleDisposal)->MixDuration = 0;
        break;
    case Emotion::StartType::Mix:
        Keep(state.SetAnimation(_track, _emotion->m_animation, true), _idleEntry, _idleDisposal)->MixDuration =
            _emotion->m_mixDuration;
        break;
    }
}

void EmotionController::Update(float dt) {
    // MixTime moves along with TrackTime, otherwise a mix would stand still at a time scale of 0.
    for (Ref<TrackEntry>* entry : {&_idleEntry, &_startEntry}) {
        if (*entry) {
            (*entry)->TrackTime += dt;
            (*entry)->MixTime += dt;
        }
    }
}

Vec3 CharacterAnimator::Position() const {
    return GetNode().Position();
}

void CharacterAnimator::SetPosition(Vec3 position) {
    GetNode().SetPosition(position);
}

SkeletonAnimation& CharacterAnimator::Skeleton() const {
    return *_skeleton;
}

FacialExpression CharacterAnimator::GetFacialExpression() const {
    return _face ? _face->GetTarget() : FacialExpression{};
}

bool CharacterAnimator::FlipX() const {
    return _skeleton && _skeleton->GetSkeleton().Scale.x < 0;
}

void CharacterAnimator::SetFlipX(bool flip) {
    // Sets the x scale to exactly 1 or -1, whatever its size was.
    if (_skeleton)
        _skeleton->GetSkeleton().Scale.x = flip ? -1 : 1;
}

TrackEntryBlend CharacterAnimator::SetAnimation(const AnimationBlend& blend, bool loop, bool reset) {
    // With the same pair already playing, only the blend factor moves, over BlendDuration; the
    // animations keep their time and `loop` is not applied. A different pair, or `reset`, starts
    // both from new entries with the factor set at once.
    if (IsAlreadySet(blend) && !reset) {
        _tweener->SetBlend(blend.Blend);
        return _current;
    }
    _current = SetAnimationMix(_skeleton->State(), m_mainTrackIndex, blend, loop);
    return _current;
}

TrackEntryBlend CharacterAnimator::GetCurrentAnimation() const {
    return GetAnimationMix(_skeleton->State(), m_mainTrackIndex);
}

bool CharacterAnimator::IsAlreadySet(const AnimationBlend& blend) const {
    const TrackEntryBlend pair = GetCurrentAnimation();
    auto plays = [](const Ref<TrackEntry>& entry, const AnimationRef& animation) {
        // Compared by address. An empty track counts as null, which no side of a constructed blend
        // is, so it reads as not set.
        return (entry ? entry->Animation() : nullptr) == animation.get();
    };
    return plays(pair.Main, blend.Main) && plays(pair.Mixin, blend.Mixin);
}

void CharacterAnimator::AdjustAnimationBlend(float factor) {
    _tweener->SetBlend(factor);
}

void CharacterAnimator::SetExpression(const FacialExpression& expression,
                                      std::optional<SmoothExpressionTiming> timing) {
    if (_face)
        _face->SetTarget(expression, timing);
}

void CharacterAnimator::FinishTransitions() {
    if (_face)
        _face->FinishSmoothing();
}

void CharacterAnimator::SetBreath(AnimationRef animation) {
    // Loops until replaced; a null animation fades the track out over 0.2 s instead.
    if (animation)
        _breath = _skeleton->State().SetAnimation(m_breathTrackIndex, std::move(animation), true);
    else
        _breath = _skeleton->State().SetEmptyAnimation(m_breathTrackIndex, 0.2f);
}

void CharacterAnimator::SetEmotion(const Emotion* emotion) {
    if (_emotions)
        _emotions->SetEmotion(emotion);
}

std::shared_ptr<void> CharacterAnimator::Speak(float speed) {
    const CharacterData* data = _character ? _character->Data() : nullptr;
    const AnimationRef animation = data ? FindAnimation(data->Skeleton(), data->m_speech.m_animation) : nullptr;
    if (!animation)
        return nullptr;
    const Ref<TrackEntry> entry = _skeleton->State().SetAnimation(m_speechTrackIndex, animation, true);
    entry->MixDuration = 0.1f;
    entry->TimeScale = speed;
    // The deleter holds the skeleton's handle and a copy of the track rather than `this`, so the
    // result may outlive the animator; the handle is tested before use.
    Handle<SkeletonAnimation> skeleton = _skeleton;
    const int track = m_speechTrackIndex;
    // Owns a null pointer together with a deleter, so the result tests false even while speech
    // plays. Only the release of its last copy matters: it fades the speech track out over 0.1 s.
    return std::shared_ptr<void>(nullptr, [skeleton, track](void*) {
        if (skeleton)
            skeleton->State().SetEmptyAnimation(track, 0.1f);
    });
}

void CharacterAnimator::Blink() {
    const CharacterData* data = _character ? _character->Data() : nullptr;
    const AnimationRef animation = data ? FindAnimation(data->Skeleton(), data->m_eyes.m_blink) : nullptr;
    if (!animation)
        return;
    _skeleton->State().SetAnimation(m_blinkTrackIndex, animation, false)->MixDuration = 1.0f / 30;
}

void CharacterAnimator::Initialize(bool force) {
    if (_initialized && !force)
        return;
    try {
        // A character found earlier is kept on a forced run, whereas the skeleton is looked up
        // again.
        if (!_character)
            _character = GetComponent<CharacterComponent>();
        _skeleton = GetComponent<SkeletonAnimation>();
        if (!_skeleton)
            throw std::runtime_error("it has no skeleton");
        // The helpers are built on the skeleton, so they come after its check.
        _emotions = std::make_unique<EmotionController>(*_skeleton, m_emotionTrackIndex);
        const CharacterData* data = _character ? _character->Data() : nullptr;
        // The face needs the character's data; without it the animator still works and the
        // expression calls do nothing.
        if (data && data->Skeleton())
            _face = std::make_unique<FaceAnimator>(*data, *_skeleton, m_faceTrackIndex, 4, m_faceExpressionTiming);
        // The mix-in sits one track above the main animation, and its alpha is what the tweener
        // moves.
        _tweener = std::make_unique<BlendTweener>(this, _skeleton->State(), m_mainTrackIndex + 1);
        // Set last, so a first run that throws leaves Step idle.
        _initialized = true;
    } catch (const std::exception& error) {
        Log::Story::Error("Failed to initialize animator of {0}: {1}", GetNode().Name(), error.what());
        // Logged here for the node's name, then passed on to the caller unchanged.
        throw;
    }
}

void CharacterAnimator::Deinit() {
    // The handles to skeleton and character stay; Initialize can build the helpers again because
    // the flag is cleared. Resetting the tweener also kills a running tween.
    _initialized = false;
    _emotions.reset();
    _face.reset();
    _tweener.reset();
    _breath = nullptr;
    _current = {};
}

void CharacterAnimator::Update() {
    Step(FrameTime::Delta());
}

void CharacterAnimator::Step(float dt) {
    if (!_initialized)
        return;
    // Used unchecked: the flag is set only after the emotion controller has been built.
    _emotions->Update(dt);
    if (_face)
        _face->Update(dt);
}

void CharacterAnimator::ManualUpdate() {
    // Advances by a fixed 1/60 s instead of the frame's delta, so sixty calls make one second,
    // then refreshes the skeleton to show the result.
    Step(1.0f / 60);
    if (_skeleton)
        _skeleton->Refresh();
}

void CharacterAnimator::ValidateTracks() const {
    std::map<int, std::string> used;
    auto record = [&](int first, int count, const std::string& purpose) {
        for (int track = first; track < first + count; ++track) {
            // emplace leaves an existing claim in place, so `at` names the earlier layer. Breath
            // on track 1 with main on 0 gives "Tracks for breath overlap with tracks for main
            // animations".
            if (auto [at, added] = used.emplace(track, purpose); !added)
                throw std::logic_error("Tracks for " + purpose + " overlap with tracks for " + at->second);
        }
    };
    record(m_mainTrackIndex, 2, "main animations");
    record(m_breathTrackIndex, 1, "breath");
    record(m_speechTrackIndex, 1, "speech");
    // The face plays five: three looks and the upper and lower eyelids.
    record(m_faceTrackIndex, 5, "facial animations");
    record(m_blinkTrackIndex, 1, "blinking");
}

REGISTER_TYPE(CharacterAnimator);

}
