#pragma once

#include "kits/storyteller/character_animator.h"
#include "kits/storyteller/path_animation.h"

namespace Pelagrin::Game::Components::Character {

class CharacterComponent;

/// One thing a character does at a time: idle in a pose, follow a path, play an action.
class ICharacterBehaviour : public virtual Object {
public:
    virtual std::optional<float> ExitTime() const = 0;
    virtual void Start() = 0;
    virtual void Apply() = 0;
    virtual void End() = 0;
    virtual Ref<ICharacterBehaviour> GetExitBehaviour() = 0;
};

class CharacterBehaviourBase : public ICharacterBehaviour {
public:
    explicit CharacterBehaviourBase(CharacterComponent& character);

    Event<> Ended;
    Ref<ICharacterBehaviour> ExitBehaviour;

    CharacterComponent& Character() const { return *_character; }
    const CharacterData& Data() const;
    CharacterAnimator& Animator() const;
    SkeletonAnimation& Skeleton() const;

    std::optional<float> ExitTime() const override { return _exitTime; }
    /// The one set, or an idle in the character's pose.
    Ref<ICharacterBehaviour> GetExitBehaviour() override;
    void Start() override {}
    void Apply() override { Update(); }
    void End() override { Ended.Invoke(); }
    AnimationRef FindAnimation(std::string_view name) const;

protected:
    virtual void Update() = 0;

    std::optional<float> _exitTime;

private:
    Handle<CharacterComponent> _character;
};

/// A behaviour whose time a timeline clip may drive.
class ControllableCharacterBehaviourBase : public CharacterBehaviourBase {
public:
    using CharacterBehaviourBase::CharacterBehaviourBase;

    float Time = 0;
    bool CanControlTime = false;

    float TimeScale() const { return _manual ? 0 : _timeScale; }
    void SetTimeScale(float scale) { _timeScale = scale; }
    void SetTime(double time) { Time = static_cast<float>(time); }
    void OnControlTimeStart();
    void OnControlTimeStop();

    void Start() override;
    void Apply() override;

protected:
    int64_t _startFrame = -1;

private:
    float _timeScale = 1;
    bool _manual = false;
};

class ActionBehaviour : public ControllableCharacterBehaviourBase {
public:
    ActionBehaviour(CharacterComponent& character, const std::string& animation, bool flipX,
                    std::optional<float> mixDuration);

    void Start() override;

protected:
    void Update() override;

    AnimationBlend _blend;
    bool _flipX;
    std::optional<float> _mixDuration;
    TrackEntryBlend _entries;
};

/// An action whose animation carries the root bone to another vertex, where the character then stands.
class FreestyleMoveBehaviour : public ActionBehaviour {
public:
    FreestyleMoveBehaviour(CharacterComponent& character, const std::string& animation, bool flipX,
                           std::optional<float> mixDuration);

    void Start() override;
    void End() override;

private:
    std::string _name;
};

/// Walks a path animation by its time.
class FollowPathBehaviour : public ControllableCharacterBehaviourBase {
public:
    FollowPathBehaviour(CharacterComponent& character, std::shared_ptr<PathAnimation> path);

    const std::shared_ptr<PathAnimation>& PathAnimation() const { return _path; }
    /// The segment of the current step; none before the first.
    std::optional<Path::Segment> Segment() const;

    void Start() override;

protected:
    void Update() override;

private:
    void StartStep(const Scheduled<Step>& step);

    std::shared_ptr<class PathAnimation> _path;
    std::optional<Scheduled<Step>> _current;
};

class IdlePoseBehaviour : public ControllableCharacterBehaviourBase {
public:
    IdlePoseBehaviour(CharacterComponent& character, const Pose* pose, std::optional<bool> flipX, Vertex* vertex,
                      std::optional<float> mixDuration);

    void Start() override;

protected:
    void Update() override;

private:
    void SetBlend(const AnimationBlend& blend, bool loop);

    const Pose* _pose;
    std::optional<bool> _flipX;
    Vertex* _vertex;
    std::optional<float> _mixDuration;
    AnimationBlend _start;
    std::optional<AnimationBlend> _loop;
};

/// Shows a gait's stride in a direction that can change while it plays: how a gait is looked at and tuned.
class GaitPreviewBehaviour : public ControllableCharacterBehaviourBase {
public:
    GaitPreviewBehaviour(CharacterComponent& character, std::string edgeType);

    Vec2 Direction{1, 0};

    void Start() override;

protected:
    void Update() override;

private:
    AnimationBlend LoopBlend(WalkStyle& style) const;
    void SetBlend(const AnimationBlend& blend);

    std::string _edgeType;
    float _setTime = 0;
};

/// Leaves the skeleton in its setup pose.
class SetupPoseBehaviour : public CharacterBehaviourBase {
public:
    using CharacterBehaviourBase::CharacterBehaviourBase;
    void Start() override;

protected:
    void Update() override {}
};

/// An asset that a scene names, which may be faulty: reading it then logs the error, naming the file and the place,
/// and leaves none, so that the scene still plays. The content test fails on that logged error.
template <class T>
struct ForgivingAsset {
    Ref<T> Asset;
    /// Why the asset was left out, with its file and line.
    std::string Fault;

    T* operator->() const { return Asset.Get(); }
    explicit operator bool() const { return static_cast<bool>(Asset); }
};

struct EdgeTypeGait {
    std::string m_edgeType;
    std::string m_gait;
    FIELDS(m_edgeType, m_gait);
};

/// A story character on a rail mesh: where it stands, its pose, breath and emotion, and what it does.
class CharacterComponent : public Component {
public:
    ForgivingAsset<CharacterDataAsset> m_dataAsset;
    ForgivingAsset<RailMeshAsset> m_railMeshAsset;
    std::string m_defaultPose;
    std::string m_defaultBreath;
    std::vector<EdgeTypeGait> m_gaitsMapping;
    /// While set, an idle behaviour keeps the character at its vertex.
    bool UpdateFromRailMesh = true;

    Vertex* CurrentVertex = nullptr;
    EdgeType* CurrentEdgeType = nullptr;
    const Pose* CurrentPose = nullptr;
    const Breath* CurrentBreath = nullptr;

    const CharacterData* Data() const { return m_dataAsset ? &m_dataAsset->Data() : nullptr; }
    std::shared_ptr<const RailMesh> GetRailMesh() const;
    RailMeshPathfinder& Pathfinder();
    CharacterAnimator& Animator();
    bool FlipX() { return Animator().FlipX(); }
    void SetFlipX(bool flip) { Animator().SetFlipX(flip); }
    const Emotion* CurrentEmotion() const { return _emotion; }
    const Ref<ICharacterBehaviour>& Behaviour() const { return _behaviour; }
    const Ref<ICharacterBehaviour>& NextBehaviour() const { return _next; }

    void Initialize(bool force = false);
    void Deinit();
    void SetBehaviour(Ref<ICharacterBehaviour> behaviour) { _next = std::move(behaviour); }
    /// Throws for a pose that the data lacks.
    void SetPose(const std::string& name, bool apply);
    void SetBreath(const std::string& name);
    void SetEmotion(const std::optional<std::string>& name);
    void Blink();
    std::shared_ptr<void> Speak(float speed) { return Animator().Speak(speed); }

    WalkStyle FindWalk(const Edge& edge, bool inverse);
    WalkStyle FindWalk(const std::optional<std::string>& surface, Vec2 direction);
    std::optional<std::string> GetGaitMapping(const std::optional<std::string>& edgeType) const;
    /// A world point as a look direction of the eyes.
    Vec2 ConvertToLookDirection(Vec3 worldPosition);

    /// The head bone's place in the world, for bubbles.
    Vec3 HeadPosition();
    float HeadSize() const { return Data() ? Data()->m_head.m_radius : 1; }

    FIELDS(m_dataAsset, m_railMeshAsset, m_defaultPose, m_defaultBreath, m_gaitsMapping, UpdateFromRailMesh);

private:
    void WhenCreated() override { Initialize(); }
    void LateUpdate() override;

    Ref<ICharacterBehaviour> _behaviour;
    Ref<ICharacterBehaviour> _next;
    const Emotion* _emotion = nullptr;
    std::unique_ptr<RailMeshPathfinder> _pathfinder;
    bool _initialized = false;
};

/// Each makes the behaviour, queues it as the character's next and returns it.
Ref<IdlePoseBehaviour> SetIdleBehaviour(CharacterComponent& character, const std::string& pose, Vertex* vertex,
                                        Facing facing, std::optional<float> mixDuration = std::nullopt);
Ref<FollowPathBehaviour> SetFollowPathBehaviour(CharacterComponent& character, const Path& path);
Ref<ActionBehaviour> SetActionBehaviour(CharacterComponent& character, const std::string& animation, bool flipX,
                                        std::optional<float> mixDuration = std::nullopt);
Ref<SetupPoseBehaviour> SetSetupBehaviour(CharacterComponent& character);
Ref<GaitPreviewBehaviour> SetGaitPreviewBehaviour(CharacterComponent& character, const std::string& edgeType);
Ref<FreestyleMoveBehaviour> SetFreestyleMoveBehaviour(CharacterComponent& character, const std::string& animation,
                                                      bool flipX, std::optional<float> mixDuration = std::nullopt);
/// From where a walk under way stands, or from idle.
std::shared_ptr<PathAnimation> BuildPathAnimation(CharacterComponent& character, const Path& path);
/// Ends when the behaviour raises `Ended`, which it does when another replaces it.
Task<> WaitUntilEnd(Ref<CharacterBehaviourBase> behaviour);

}

namespace Pelagrin::Game::Components::Character {

/// Waits until the walk's time reaches its exit time, then, while it is still the character's behaviour, queues its
/// exit behaviour: how a walk that nobody replaces comes to an end. Ends at once when the walk was replaced. A walk
/// that has not arrived when the scaled clock has run past its length (its character's node was switched off, its
/// time stood still, its length is no number) is ended all the same, with the character on its destination.
Task<> FinishWalk(Ref<FollowPathBehaviour> walk, CancellationToken token = {});

}

namespace Pelagrin {

namespace Detail {
void LogFaultyAsset(const std::exception& error);
}

template <class T>
struct JsonConverter<Game::Components::Character::ForgivingAsset<T>> {
    static void Read(Game::Components::Character::ForgivingAsset<T>& value, const Json& json, JsonReader& reader) {
        try {
            reader.Read(value.Asset, json);
        } catch (const std::exception& error) {
            Detail::LogFaultyAsset(error);
            value.Asset = nullptr;
            value.Fault = error.what();
        }
    }
    static Json Write(const Game::Components::Character::ForgivingAsset<T>& value, JsonWriter& writer) {
        return writer.Write(value.Asset);
    }
};

}
