/*
 * Runs what a story character does, one behaviour at a time. The component holds a current and a
 * queued behaviour; setting one only queues it, and the next late update ends the old one, starts
 * the new one and applies it. Behaviours keep their own time and write poses, track times and
 * positions to the character's animator, while the component's current vertex, edge type and pose
 * carry the state from one behaviour to the next. The free functions at the end build behaviours,
 * queue them and let coroutines wait for them.
 */
#include "kits/storyteller/character_component.h"

#include "core/logging/log.h"

#include <glm/gtc/matrix_inverse.hpp>

#include <cmath>

namespace Pelagrin::Game::Components::Character {

CharacterBehaviourBase::CharacterBehaviourBase(CharacterComponent& character) : _character(&character) {}

// Needs a character that has a definition, since the pointer is followed unchecked. Code that must
// also work without one asks the component for the pointer, as FindAnimation does.
const CharacterData& CharacterBehaviourBase::Data() const {
    return *_character->Data();
}

CharacterAnimator& CharacterBehaviourBase::Animator() const {
    return _character->Animator();
}

SkeletonAnimation& CharacterBehaviourBase::Skeleton() const {
    return Animator().Skeleton();
}

Ref<ICharacterBehaviour> CharacterBehaviourBase::GetExitBehaviour() {
    if (ExitBehaviour)
        return ExitBehaviour;
    // The empty arguments mean "leave as it is": IdlePoseBehaviour::Start overwrites the
    // character's pose, flip and vertex only with values it was given, so this idle keeps whatever
    // the ended behaviour left behind.
    return Make<IdlePoseBehaviour>(*_character, nullptr, std::nullopt, nullptr, std::nullopt);
}

AnimationRef CharacterBehaviourBase::FindAnimation(std::string_view name) const {
    const CharacterData* data = _character->Data();
    return data ? Character::FindAnimation(data->Skeleton(), name) : nullptr;
}

// While a clip drives the time, TimeScale() is 0 whatever SetTimeScale was given, so Apply adds
// nothing and Time changes only through direct writes such as SetTime.
void ControllableCharacterBehaviourBase::OnControlTimeStart() {
    _manual = true;
    _timeScale = 0;
}

// Goes back to normal speed, not to the scale that was set before the clip took over; a caller
// that wants another speed has to set it again.
void ControllableCharacterBehaviourBase::OnControlTimeStop() {
    _manual = false;
    _timeScale = 1;
}

// Remembers the frame so that Apply, which LateUpdate calls right after Start, shows the starting
// time once before the clock moves it.
void ControllableCharacterBehaviourBase::Start() {
    _startFrame = FrameTime::FrameCount();
}

// Advances Time by the scaled frame delta, so a delta of 0.02 at scale 1.5 adds 0.03. Update runs
// even when the time did not move, because a time set by a clip must still reach the skeleton.
void ControllableCharacterBehaviourBase::Apply() {
    if (FrameTime::FrameCount() != _startFrame && !_manual)
        Time += FrameTime::Delta() * TimeScale();
    Update();
}

ActionBehaviour::ActionBehaviour(CharacterComponent& character, const std::string& animation, bool flipX,
                                 std::optional<float> mixDuration)
    : ControllableCharacterBehaviourBase(character), _blend(AnimationBlend::FromSingle(FindAnimation(animation))),
      _flipX(flipX), _mixDuration(mixDuration) {
    // The exit time is the animation's full length. It is only published here; going on to another
    // behaviour is left to whoever reads it.
    _exitTime = _blend.Duration();
}

void ActionBehaviour::Start() {
    Animator().SetFlipX(_flipX);
    // The returned entries are kept because Update writes the time to these very entries, not to
    // whatever the animator plays at that moment.
    _entries = Animator().SetAnimation(_blend, false, false);
    if (_mixDuration)
        _entries.SetMixDuration(*_mixDuration);
}

// The behaviour's Time is the master clock and the track follows it, which is what lets a timeline
// clip scrub the action back and forth.
void ActionBehaviour::Update() {
    _entries.SetTime(Time);
    _entries.SetTimeScale(TimeScale());
}

FreestyleMoveBehaviour::FreestyleMoveBehaviour(CharacterComponent& character, const std::string& animation, bool flipX,
                                               std::optional<float> mixDuration)
    : ActionBehaviour(character, animation, flipX, mixDuration), _name(animation) {}

// Works out beforehand where the root bone will have moved at the animation's end, and makes the
// nearest mesh vertex the current one. CurrentVertex therefore names the destination while the
// move still plays, and the node itself is moved only in End.
void FreestyleMoveBehaviour::Start() {
    ActionBehaviour::Start();
    CharacterComponent& character = Character();
    // Stays -1 when there is no definition. The checks in the loop then skip every channel, the
    // motion stays zero and the destination is where the character already stands.
    const int root = character.Data() ? character.Data()->FindRootMotionBoneIndex() : -1;
    Vec2 motion{0, 0};
    for (const SkeletalAnimation::Channel& channel : _blend.Main->Channels) {
        if (root >= 0 && channel.PoseIndex == PoseIndex(root, BoneChannel::X))
            motion.x = channel.Keys.Evaluate(_blend.Main->Duration);
        if (root >= 0 && channel.PoseIndex == PoseIndex(root, BoneChannel::Y))
            motion.y = channel.Keys.Evaluate(_blend.Main->Duration);
    }
    // The skeleton's pixels, mirrored with it, in world units.
    motion *= Vec2(Animator().FlipX() ? -0.01f : 0.01f, 0.01f);
    // With the character at (1, 0), a root motion of (250, 0) pixels ends at (3.5, 0), or at
    // (-1.5, 0) when flipped.
    const Vec2 destination = Vec2(Animator().Position()) + motion;
    const std::shared_ptr<const RailMesh> mesh = character.GetRailMesh();
    Vertex* nearest = mesh ? mesh->GetNearest(destination) : nullptr;
    if (!nearest)
        return;
    character.CurrentVertex = nearest;
    // The vertex is used even when it is more than 0.1 units away. The warning points out that End
    // will then make a visible jump from the animated spot to the vertex.
    if (glm::distance(Vec2(nearest->Position), destination) > 0.1f) {
        Log::Story::Warn("Freestyle destination does not match animation root motion.\nAnimation \"{0}\" ends at "
                         "({1}, {2}), but nearest vertex is at ({3}, {4}).",
                         _name, destination.x, destination.y, nearest->Position.x, nearest->Position.y);
    }
}

// Moves the character to its vertex before the base class raises Ended, so that listeners already
// see it at its final place.
void FreestyleMoveBehaviour::End() {
    if (Character().CurrentVertex)
        Animator().SetPosition(Character().CurrentVertex->Position);
    ActionBehaviour::End();
}

FollowPathBehaviour::FollowPathBehaviour(CharacterComponent& character, std::shared_ptr<class PathAnimation> path)
    : ControllableCharacterBehaviourBase(character), _path(std::move(path)) {
    _exitTime = _path->Duration();
}

std::optional<Path::Segment> FollowPathBehaviour::Segment() const {
    return _current ? std::optional(_current->Data->Segment) : std::nullopt;
}

// Forgetting the step makes the next Update look it up and enter it afresh, so a walk that is
// started again sets its animation again.
void FollowPathBehaviour::Start() {
    ControllableCharacterBehaviourBase::Start();
    _current.reset();
}

// Does what is needed once per step. CurrentVertex becomes the point the step leads to, so during
// a walk it names the vertex ahead, not the one just left.
void FollowPathBehaviour::StartStep(const Scheduled<Step>& scheduled) {
    _current = scheduled;
    const Step& step = *scheduled.Data;
    CharacterComponent& character = Character();
    character.CurrentEdgeType = step.Segment.edge ? step.Segment.edge->Type : nullptr;
    character.CurrentVertex = step.Segment.nextPoint;
    Animator().SetFlipX(step.Animation.FlipX);
    const TrackEntryBlend entries = Animator().SetAnimation(step.Animation.Animation, step.Animation.Loop, false);
    // The track must not run by itself: Update writes its time every frame, and a running track
    // would add its own progress to that.
    entries.SetTimeScale(0);
    if (step.Animation.MixDuration)
        entries.SetMixDuration(*step.Animation.MixDuration);
}

void FollowPathBehaviour::Update() {
    // A walk to where the character stands, or to where it cannot go, has no step and does nothing.
    if (!_current || !_current->ContainsTime(Time)) {
        // The path is searched only when the cached step does not cover Time, which also handles
        // jumps made by a clip, forwards or backwards.
        const Scheduled<Step>* found = _path->GetStep(Time);
        if (!found)
            return;
        // The search may return the step already playing for a time outside its span. Entering it
        // again would restart its animation, hence the comparison.
        if (!_current || *found != *_current)
            StartStep(*found);
    }
    const Step& step = *_current->Data;
    // Position and animation are both derived from Time, so feet and movement stay together at any
    // speed. With an animation start of 0.4 and 0.25 seconds into the step, the track stands at
    // 0.65 and the mix at 0.25.
    Animator().SetPosition(step.Movement.Evaluate(_current->GetNormalizedTime(Time)));
    const TrackEntryBlend entries = Animator().GetCurrentAnimation();
    const float local = _current->GetLocalTime(Time);
    entries.SetTrackTime(step.Animation.AnimationStart + local);
    entries.SetMixTime(local);
}

IdlePoseBehaviour::IdlePoseBehaviour(CharacterComponent& character, const Pose* pose, std::optional<bool> flipX,
                                     Vertex* vertex, std::optional<float> mixDuration)
    : ControllableCharacterBehaviourBase(character), _pose(pose), _flipX(flipX), _vertex(vertex),
      _mixDuration(mixDuration) {}

// Writes the given pose, vertex and flip to the character, then reads the pose back from it, so an
// idle made without a pose takes up the current one. A pose whose start animation is not found
// begins with the empty blend.
void IdlePoseBehaviour::Start() {
    ControllableCharacterBehaviourBase::Start();
    CharacterComponent& character = Character();
    if (_pose)
        character.CurrentPose = _pose;
    if (_vertex)
        character.CurrentVertex = _vertex;
    if (_flipX)
        Animator().SetFlipX(*_flipX);
    const Pose* pose = character.CurrentPose;
    const AnimationRef start = pose ? FindAnimation(pose->m_start) : nullptr;
    const AnimationRef loop = pose ? FindAnimation(pose->m_loop) : nullptr;
    _start = start ? AnimationBlend::FromSingle(start) : AnimationBlend::EmptyBlend();
    if (loop)
        _loop = AnimationBlend::FromSingle(loop);
}

void IdlePoseBehaviour::SetBlend(const AnimationBlend& blend, bool loop) {
    const TrackEntryBlend entries = Animator().SetAnimation(blend, loop, true);
    // The mix duration is taken out as it is used, so it shapes only the first blend set; the
    // later change from start to loop uses the animator's own mixing.
    if (_mixDuration)
        entries.SetMixDuration(*std::exchange(_mixDuration, std::nullopt));
    entries.SetTimeScale(0);
}

void IdlePoseBehaviour::Update() {
    // The start animation plays up to and including its last moment, then the loop takes over.
    // Without a loop the start animation stays set however far Time runs.
    const bool looping = Time > _start.Duration() && _loop;
    const AnimationBlend& blend = looping ? *_loop : _start;
    const float phaseStart = looping ? _start.Duration() : 0;
    if (looping || !Animator().IsAlreadySet(blend))
        SetBlend(blend, looping);
    const TrackEntryBlend entries = Animator().GetCurrentAnimation();
    // Each animation gets time counted from its own beginning: with a start animation of 0.5
    // seconds, Time 1.2 puts the loop at 0.7.
    entries.SetTime(Time - phaseStart);
    CharacterComponent& character = Character();
    // Repeated every frame so that the character follows a vertex whose position changes. Clear
    // UpdateFromRailMesh to place an idle character by other means.
    if (character.UpdateFromRailMesh && character.CurrentVertex)
        Animator().SetPosition(character.CurrentVertex->Position);
}

GaitPreviewBehaviour::GaitPreviewBehaviour(CharacterComponent& character, std::string edgeType)
    : ControllableCharacterBehaviourBase(character), _edgeType(std::move(edgeType)) {}

// Returns the loop blend for the present Direction and hands the style back through the parameter,
// because Update also needs its flip. Without a definition the caller's style is left untouched.
// The edge type goes to the data as it is, without GetGaitMapping.
AnimationBlend GaitPreviewBehaviour::LoopBlend(WalkStyle& style) const {
    const CharacterData* data = Character().Data();
    if (!data)
        return AnimationBlend::EmptyBlend();
    style = data->FindWalk(_edgeType, Direction);
    return style.GetAnimationBlend(data->Skeleton(), WalkAnimationType::Loop);
}

void GaitPreviewBehaviour::Start() {
    ControllableCharacterBehaviourBase::Start();
    WalkStyle style({});
    SetBlend(LoopBlend(style));
}

void GaitPreviewBehaviour::SetBlend(const AnimationBlend& blend) {
    const TrackEntryBlend entries = Animator().SetAnimation(blend, true, false);
    entries.SetTimeScale(0);
    entries.SetAnimationLast(Time);
    // Marks when this blend was set, so that Update can count the mix from there.
    _setTime = Time;
}

void GaitPreviewBehaviour::Update() {
    WalkStyle style({});
    const AnimationBlend blend = LoopBlend(style);
    // Direction may change at any frame. If the same animations still apply, only their blend is
    // adjusted, which avoids restarting the mix; otherwise the new ones are set.
    if (Animator().IsAlreadySet(blend))
        Animator().GetCurrentAnimation().SetBlend(blend.Blend);
    else
        SetBlend(blend);
    Animator().SetFlipX(style.FlipX());
    const TrackEntryBlend entries = Animator().GetCurrentAnimation();
    // The track keeps the behaviour's whole time across a change of animation, so the stride goes
    // on in phase, while the mix starts from zero: after a change at 3.0, Time 3.2 gives track 3.2
    // and mix 0.2.
    entries.SetTrackTime(Time);
    entries.SetMixTime(Time - _setTime);
}

void SetupPoseBehaviour::Start() {
    Animator().SetAnimation(AnimationBlend::EmptyBlend(), true, false);
}

std::shared_ptr<const RailMesh> CharacterComponent::GetRailMesh() const {
    return m_railMeshAsset ? m_railMeshAsset->Mesh() : nullptr;
}

// Builds the pathfinder on demand and replaces it when the mesh is a different object. Don't keep
// the returned reference, since a later call may destroy what it refers to. Without a mesh it
// works on an empty one.
RailMeshPathfinder& CharacterComponent::Pathfinder() {
    const std::shared_ptr<const RailMesh> mesh = GetRailMesh();
    if (!_pathfinder || _pathfinder->Mesh() != mesh)
        _pathfinder = std::make_unique<RailMeshPathfinder>(mesh ? mesh : std::make_shared<RailMesh>());
    return *_pathfinder;
}

// Initializes the animator on every access, so callers may use it before its own setup has run.
// The node must carry a CharacterAnimator.
CharacterAnimator& CharacterComponent::Animator() {
    const Handle<CharacterAnimator> animator = GetComponent<CharacterAnimator>();
    animator->Initialize();
    return *animator;
}

void CharacterComponent::Initialize(bool force) {
    if (_initialized && !force)
        return;
    Animator().Initialize();
    const CharacterData* data = Data();
    if (!data) {
        Log::Story::Error("The character {0} has no definition", GetNode().Name());
        // Leaves _initialized false, so a later call tries again once a definition is there.
        return;
    }
    CurrentPose = data->FindPose(m_defaultPose, true);
    const std::shared_ptr<const RailMesh> mesh = GetRailMesh();
    CurrentVertex = mesh ? mesh->GetNearest(Vec2(GetNode().Position())) : nullptr;
    // A vertex can join edges of several types; until a walk sets the real one, the first edge's
    // type stands in, or none for a vertex without edges.
    CurrentEdgeType = CurrentVertex && !CurrentVertex->Edges.empty() ? CurrentVertex->Edges.front()->Type : nullptr;
    if (!mesh)
        Log::Story::Error("The character {0} stands on no rail mesh", GetNode().Name());
    SetBreath(m_defaultBreath);
    if (!CurrentPose && !_next)
        SetBehaviour(Make<IdlePoseBehaviour>(*this, nullptr, std::nullopt, nullptr, std::nullopt));
    _initialized = true;
}

void CharacterComponent::Deinit() {
    _initialized = false;
    // Fetches the component directly because Animator() would initialize it again just before it
    // is torn down.
    if (const Handle<CharacterAnimator> animator = GetComponent<CharacterAnimator>())
        animator->Deinit();
}

void CharacterComponent::SetPose(const std::string& name, bool apply) {
    if (!Data())
        throw std::invalid_argument("CharacterData has no pose with name \"" + name + "\"");
    CurrentPose = Data()->FindPose(name, false);
    // The idle needs no pose argument: CurrentPose is already set and is what it reads when it
    // starts.
    if (apply)
        SetBehaviour(Make<IdlePoseBehaviour>(*this, nullptr, std::nullopt, nullptr, std::nullopt));
}

void CharacterComponent::SetBreath(const std::string& name) {
    const CharacterData* data = Data();
    CurrentBreath = data ? data->FindBreath(name, true) : nullptr;
    // A breath can only have been found through the data, so data is not null when it is followed
    // here. Null clears the animator's breath.
    Animator().SetBreath(CurrentBreath ? FindAnimation(data->Skeleton(), CurrentBreath->m_animation) : nullptr);
}

void CharacterComponent::SetEmotion(const std::optional<std::string>& name) {
    const std::optional<std::string> current = _emotion ? std::optional(_emotion->m_name) : std::nullopt;
    // Asking for the emotion already shown, or for none when there is none, changes nothing. A
    // name that was not found leaves no emotion, so asking again searches again.
    if (name == current)
        return;
    _emotion = Data() ? Data()->FindEmotion(name, true) : nullptr;
    Animator().SetEmotion(_emotion);
}

void CharacterComponent::Blink() {
    if (!Data() || Data()->m_eyes.m_blink.empty()) {
        Log::Story::Warn("{0} tried to blink, but they have no blink animation.", GetNode().Name());
        return;
    }
    Animator().Blink();
}

// The first entry for an edge type wins if it is listed twice. An unlisted type, like no type,
// gives no gait name, and the data's FindWalk decides what that means.
std::optional<std::string> CharacterComponent::GetGaitMapping(const std::optional<std::string>& edgeType) const {
    if (!edgeType)
        return std::nullopt;
    for (const EdgeTypeGait& mapping : m_gaitsMapping) {
        if (mapping.m_edgeType == *edgeType)
            return mapping.m_gait;
    }
    return std::nullopt;
}

WalkStyle CharacterComponent::FindWalk(const Edge& edge, bool inverse) {
    Vec2 direction = edge.GetDirection2D(inverse);
    // An edge without length in 2D has no direction, and normalizing it would divide by zero. An
    // edge of (3, 4) gives (0.6, 0.8).
    direction = glm::length(direction) <= 0.00001f ? Vec2(0, 0) : glm::normalize(direction);
    if (!Data())
        return WalkStyle({});
    return Data()->FindWalk(GetGaitMapping(edge.Type ? std::optional(edge.Type->Name) : std::nullopt), direction);
}

WalkStyle CharacterComponent::FindWalk(const std::optional<std::string>& surface, Vec2 direction) {
    // Without a definition there is no gait: the walk has no strides, and the character is put where it goes.
    if (!Data())
        return WalkStyle({});
    return Data()->FindWalk(GetGaitMapping(surface), direction);
}

Vec2 CharacterComponent::ConvertToLookDirection(Vec3 worldPosition) {
    if (!Data())
        return {0, 0};
    glm::mat4 matrix = Data()->m_eyes.GetMatrix(&Animator().Skeleton());
    // A zero there would make the matrix singular and leave it without an inverse; the depth scale
    // does not matter for a 2D look direction.
    matrix[2][2] = 1;
    return Vec2(glm::inverse(matrix) * Vec4(worldPosition, 1));
}

Vec3 CharacterComponent::HeadPosition() {
    const glm::mat4 matrix = Data() ? Data()->m_head.GetMatrix(&Animator().Skeleton()) : glm::mat4(0);
    // The all-zero matrix marks a missing head, since a real transform has 1 in this corner. The
    // node's position then serves instead of the translation in the last column.
    return matrix[3][3] == 0 ? GetNode().Position() : Vec3(matrix[3]);
}

// The only place where behaviours change. If several were queued since the last run, only the last
// one starts, and the others get neither Start nor End.
void CharacterComponent::LateUpdate() {
    if (_next) {
        if (_behaviour)
            _behaviour->End();
        // The queue is emptied before Start, so a behaviour queued from within Start is kept for
        // the next late update.
        _behaviour = std::exchange(_next, nullptr);
        _behaviour->Start();
    }
    if (_behaviour)
        _behaviour->Apply();
}

Ref<IdlePoseBehaviour> SetIdleBehaviour(CharacterComponent& character, const std::string& pose, Vertex* vertex,
                                        Facing facing, std::optional<float> mixDuration) {
    const CharacterData* data = character.Data();
    auto behaviour = Make<IdlePoseBehaviour>(character, data ? data->FindPose(pose, true) : nullptr, ToFlipX(facing),
                                             vertex, mixDuration);
    character.SetBehaviour(behaviour);
    return behaviour;
}

// A walk that is already on a step continues from its segment and exact position, so a new path
// does not jump back to a vertex. Only the current behaviour counts, not a queued one.
std::shared_ptr<PathAnimation> BuildPathAnimation(CharacterComponent& character, const Path& path) {
    if (const auto walking = character.Behaviour().As<FollowPathBehaviour>()) {
        if (const std::optional<Path::Segment> segment = walking->Segment())
            return PathAnimationBuilder::BuildFromWalking(path, character, *segment, character.Animator().Position());
    }
    return PathAnimationBuilder::BuildFromIdle(path, character, std::nullopt);
}

Ref<FollowPathBehaviour> SetFollowPathBehaviour(CharacterComponent& character, const Path& path) {
    // The animation is built now, from the position at the time of the call, although the walk
    // starts only in the next late update.
    auto behaviour = Make<FollowPathBehaviour>(character, BuildPathAnimation(character, path));
    character.SetBehaviour(behaviour);
    return behaviour;
}

Ref<ActionBehaviour> SetActionBehaviour(CharacterComponent& character, const std::string& animation, bool flipX,
                                        std::optional<float> mixDuration) {
    auto behaviour = Make<ActionBehaviour>(character, animation, flipX, mixDuration);
    character.SetBehaviour(behaviour);
    return behaviour;
}

Ref<FreestyleMoveBehaviour> SetFreestyleMoveBehaviour(CharacterComponent& character, const std::string& animation,
                                                      bool flipX, std::optional<float> mixDuration) {
    auto behaviour = Make<FreestyleMoveBehaviour>(character, animation, flipX, mixDuration);
    character.SetBehaviour(behaviour);
    return behaviour;
}

Ref<GaitPreviewBehaviour> SetGaitPreviewBehaviour(CharacterComponent& character, const std::string& edgeType) {
    auto behaviour = Make<GaitPreviewBehaviour>(character, edgeType);
    character.SetBehaviour(behaviour);
    return behaviour;
}

Ref<SetupPoseBehaviour> SetSetupBehaviour(CharacterComponent& character) {
    auto behaviour = Make<SetupPoseBehaviour>(character);
    character.SetBehaviour(behaviour);
    return behaviour;
}

// Takes the reference by value so that the coroutine keeps the behaviour, and its event, alive
// while it waits.
Task<> WaitUntilEnd(Ref<CharacterBehaviourBase> behaviour) {
    co_await WaitFor(behaviour->Ended);
}

namespace {

/// Past the walk's own length, on the same clock: time for the character's late update to have carried it there.
constexpr double WalkGraceSeconds = 0.5;

bool HasArrived(const FollowPathBehaviour& walk) {
    // Written so that an exit time that is no number never counts as reached.
    return walk.Time >= walk.ExitTime().value_or(0);
}

/// Where a walk that cannot play to its end leaves its character: on the destination, as the walk's end would.
void PutAtDestination(CharacterComponent& character, const FollowPathBehaviour& walk) {
    const Path& path = walk.PathAnimation()->Source();
    Vertex* destination = path.Destination();
    // Without a destination the character stays where it is, and the segments are not read.
    if (!destination)
        return;
    character.CurrentVertex = destination;
    character.CurrentEdgeType = path.Segments.back().edge ? path.Segments.back().edge->Type : nullptr;
    character.Animator().SetPosition(destination->Position);
}

}

Task<> FinishWalk(Ref<FollowPathBehaviour> walk, CancellationToken token) {
    Handle<CharacterComponent> character(&walk->Character());
    auto isCurrent = [&] { return character && character->Behaviour().Get() == walk.Get(); };
    // Not yet started: the character's late update has not run since the walk was queued.
    auto isQueued = [&] { return character && character->NextBehaviour().Get() == walk.Get(); };
    // The walk's time moves only in its character's late update, which does not run while the character's node is
    // inactive, and a walk's length may be no number. So the wait also ends once the scaled clock has run past the
    // walk's length: a repair that waits for it goes on, and the character stands where the walk would have left it.
    const double exitTime = walk->ExitTime().value_or(0);
    // A walk of 2 seconds begun at 10 is given until 12.5. An infinite or undefined length counts
    // as 0, so that the deadline itself is always a real time.
    const double latest = FrameTime::Now() + (std::isfinite(exitTime) ? exitTime : 0) + WalkGraceSeconds;
    co_await WaitUntil([&] { return !(isCurrent() || isQueued()) || HasArrived(*walk) || FrameTime::Now() >= latest; },
                       token, Phase::EndOfFrame);
    // Another behaviour has taken over or the character is gone, so neither position nor queue may
    // be touched.
    if (!isCurrent() && !isQueued())
        co_return;
    if (!HasArrived(*walk)) {
        Log::Story::Warn("{0}'s walk did not arrive in its time and is put on its destination",
                         character->GetNode().Name());
        PutAtDestination(*character, *walk);
    }
    // A walk that is still queued is overwritten by its exit behaviour and never starts. If the
    // walk is current and something else is already queued, that one keeps its place.
    if (isQueued() || !character->NextBehaviour())
        character->SetBehaviour(walk->GetExitBehaviour());
}

REGISTER_TYPE(CharacterComponent);

}

namespace Pelagrin::Detail {

// Defined here so that the JSON converter template in the header can log without including the
// logging header.
void LogFaultyAsset(const std::exception& error) {
    Log::Story::Error("A character's asset is faulty and left out", error);
}

}
