#pragma once

#include "kits/storyteller/character_data.h"

#include <map>

namespace Pelagrin::Game::Components::Character {

/// Where the eyes look and how far the eyelids are raised, each with the strength with which it applies.
struct FacialExpression {
    Weighted<float> upperEyelidsElevation;
    Weighted<float> lowerEyelidsElevation;
    Weighted<Vec2> m_eyesFocus;
    FIELDS(upperEyelidsElevation, lowerEyelidsElevation, m_eyesFocus);

    FacialExpression operator*(float factor) const;
    FacialExpression operator+(const FacialExpression& other) const;
    static FacialExpression Lerp(const FacialExpression& a, const FacialExpression& b, float t);
    /// Blank fields take the filler's value with weight 0.
    static FacialExpression FillBlanks(const FacialExpression& holes, const FacialExpression& filler);
    bool operator==(const FacialExpression&) const = default;
};

/// Smoothing times in seconds: larger values move more slowly.
struct SmoothExpressionTiming {
    float m_eyesSpeed = 0.04f;
    float m_eyelidsSpeed = 0.12f;
    FIELDS(m_eyesSpeed, m_eyelidsSpeed);

    static SmoothExpressionTiming Default() { return {}; }
    bool operator==(const SmoothExpressionTiming&) const = default;
};

struct DampState {
    Vec2 ValueVelocity{0, 0};
    float WeightVelocity = 0;
};

namespace MathWeighted {

Weighted<float> Add(const Weighted<float>& a, const Weighted<float>& b);
Weighted<Vec2> Add(const Weighted<Vec2>& a, const Weighted<Vec2>& b);
Weighted<float> Lerp(const Weighted<float>& a, const Weighted<float>& b, float t);
Weighted<Vec2> Lerp(const Weighted<Vec2>& a, const Weighted<Vec2>& b, float t);
/// A critically damped spring, as the engine's smooth-damp.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt);
Vec2 SmoothDamp(Vec2 current, Vec2 target, Vec2& velocity, float smoothTime, float maxSpeed, float dt);

}

class SmoothExpression {
public:
    SmoothExpressionTiming Timing;

    const FacialExpression& Target() const { return _target; }
    void SetTarget(const FacialExpression& expression);
    const FacialExpression& Current() const { return _current; }
    void SetCurrent(const FacialExpression& expression);
    void Update(float dt);
    void FinishSmoothing();

private:
    DampState _eyes;
    /// The upper and the lower eyelids share it.
    DampState _eyelids;
    FacialExpression _target;
    FacialExpression _current;
};

/// A translation of bones built in code: its one key per bone is rewritten every frame.
class ProceduralTranslationAnimation : public ProceduralAnimationBase {
public:
    ProceduralTranslationAnimation(std::shared_ptr<const SkeletonData> skeleton, size_t capacity);

    void AddBone(const std::string& bone);
    void SetTranslation(const std::string& bone, Vec2 position);

private:
    std::shared_ptr<const SkeletonData> _skeleton;
    /// Bone name to its two channels in the animation.
    std::map<std::string, size_t, std::less<>> _timelines;
};

/// Plays a look as three weighted animations: main, mix-in and straight ahead.
class LookController {
public:
    LookController(SkeletonAnimation& skeleton, int firstTrack);

    void SetLook(Look look);
    float Alpha() const { return _alpha; }
    void SetAlpha(float alpha);
    Vec2 GetDirection() const { return _look ? _look->Direction : Vec2(0, 0); }

private:
    void Apply();
    void Play(int track, const std::string& animation, float alpha);

    SkeletonAnimation* _skeleton;
    int _main;
    int _mixin;
    int _center;
    std::optional<Look> _look;
    float _alpha = 0;
};

class FaceDisplay {
public:
    static constexpr int MIN_TRACKS_COUNT = 4;
    /// The eyelids' animations are played on the first track + 3 and + 4.
    FaceDisplay(const CharacterData& data, SkeletonAnimation& skeleton, int firstTrack, int trackCount);

    void UpdateAnimation(const FacialExpression& expression, float dt);

private:
    const CharacterData* _data;
    LookController _looks;
    ProceduralTranslationAnimation _upper;
    ProceduralTranslationAnimation _lower;
    std::vector<bool> _isLower;
};

class FaceAnimator {
public:
    FaceAnimator(const CharacterData& data, SkeletonAnimation& skeleton, int firstTrack, int trackCount,
                 SmoothExpressionTiming defaultTiming);

    void SetTarget(const FacialExpression& expression, std::optional<SmoothExpressionTiming> timing);
    void Update(float dt);
    void FinishSmoothing();
    const FacialExpression& GetTarget() const { return _smooth.Target(); }
    const FacialExpression& GetCurrent() const { return _smooth.Current(); }

private:
    FaceDisplay _display;
    SmoothExpression _smooth;
    SmoothExpressionTiming _defaultTiming;
};

}
