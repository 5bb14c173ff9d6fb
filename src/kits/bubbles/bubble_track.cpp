/*
 * A timeline clip creates a playable, which makes a text bubble from a prefab on first play and
 * reuses it until the graph stops. On each frame the clip's time is mapped to a stage and a
 * position within it, which become the scale of the bubble's root. The bubble itself follows a
 * bone in its late update. Near the clip's end the playable can also send a notification that asks
 * for a pause to read.
 */
#include "kits/bubbles/bubble_track.h"

#include "engine/timeline/playable_director.h"
#include "engine/timeline/playable_output.h"

namespace Pelagrin::Game::Components::Bubbles {

BubbleAnimationTime GetCurrentBubbleTime(const BubbleTiming& timing, double time) {
    const double duration = timing.m_duration;
    const double open = timing.m_appearDuration;
    const double close = duration - timing.m_disappearDuration;
    const struct {
        BubbleAnimationStage stage;
        double start;
        double end;
    } ranges[] = {{BubbleAnimationStage::OpenBubble, 0, open},
                  {BubbleAnimationStage::Displaying, open, close},
                  {BubbleAnimationStage::CloseBubble, close, duration}};
    // Each range excludes its start and includes its end, so a stage of zero length never matches.
    // With a duration of 5 and half a second for each animation, time 4.75 gives CloseBubble at
    // 0.25 of 0.5. Where the two animations overlap, opening wins by coming first.
    for (const auto& range : ranges)
        if (range.start < time && time <= range.end)
            return {range.stage, time - range.start, range.end - range.start};
    return {BubbleAnimationStage::OpenBubble, 0, open};
}

float BubbleComponent::Visibility() const {
    return m_bubbleRoot ? m_bubbleRoot->LocalScale().z : 0;
}

void BubbleComponent::SetVisibility(float value) {
    if (m_bubbleRoot)
        m_bubbleRoot->SetLocalScale(value);
}

void BubbleComponent::AttachTo(SkeletonAnimation* parent, const BubbleAnchor& anchor) {
    _parent = parent ? Handle<SkeletonAnimation>(parent) : nullptr;
    _bone = anchor.m_boneName;
    if (m_bubbleRoot)
        m_bubbleRoot->SetLocalPosition(anchor.m_offset);
    // Hidden until the first SetAnimationTime, and placed right away instead of at the next late
    // update, so that it does not show at full size or away from its bone.
    SetVisibility(0);
    LateUpdate();
}

void BubbleComponent::SetText(const std::string& text) {
    if (m_textMesh)
        m_textMesh->SetText(text);
    FitImage();
}

void BubbleComponent::FitImage() {
    if (!m_bubbleImage || !m_textMesh)
        return;
    Node& image = m_bubbleImage->GetNode();
    const float height = m_textMesh->PreferredSize(m_textMesh->GetNode().Size().x).y;
    // Only the height follows the text, measured at the text node's present width. Short texts
    // still get the minimum.
    image.SetSize({image.Size().x, std::max(height, m_bubbleMinSize)});
}

void BubbleComponent::SetAnimationTime(const BubbleAnimationTime& time) {
    const auto x = static_cast<float>(time.Progress());
    switch (time.stage) {
    case BubbleAnimationStage::OpenBubble:
        SetVisibility(x);
        break;
    case BubbleAnimationStage::Displaying:
        SetVisibility(1);
        break;
    case BubbleAnimationStage::CloseBubble:
        SetVisibility(1 - x);
        break;
    default:
        throw std::out_of_range("stage");
    }
}

void BubbleComponent::LateUpdate() {
    if (!_parent)
        return;
    const Vec3 bone = _parent->BonePosition(_bone);
    const Vec3 here = GetNode().Position();
    // The z stays the node's own, so following a bone never changes its depth.
    GetNode().SetPosition(Vec3(bone.x, bone.y, here.z));
}

namespace {

/// Makes the clip's bubble when the time enters the clip, hides it when the time leaves, and scales it by the clip's
/// time. A pause of the cutscene leaves it showing.
class BubbleClipPlayable final : public Playable {
public:
    BubbleClipPlayable(Ref<BubbleClip> clip, Handle<SkeletonAnimation> parent)
        : _clip(std::move(clip)), _parent(std::move(parent)) {}

private:
    void OnPlay(const FrameData&) override {
        // Anchor and text are applied only when the bubble is made. A later play of the same
        // instance just switches it on.
        if (!_instance) {
            _instance = _clip->m_bubblePrefab.Instantiate(_parent ? &_parent->GetNode() : nullptr);
            _controller = _instance->GetComponentInChildren<BubbleComponent>(Search::All);
            if (!_controller) {
                _instance->Destroy();
                return;
            }
            _controller->AttachTo(_parent.Get(), _clip->m_anchor);
            _controller->SetText(_clip->m_text);
        }
        _instance->SetActive(true);
        _paused = false;
    }
    void OnPause(const FrameData& frame) override {
        if (frame.Cause == PauseCause::GraphPaused || !_instance)
            return;
        if (frame.Cause == PauseCause::GraphStopped)
            _instance->Destroy();
        else
            _instance->SetActive(false);
        _paused = true;
    }
    void PrepareFrame(const FrameData& frame) override {
        if (_controller)
            _controller->SetAnimationTime(GetCurrentBubbleTime(_clip->m_timing, Time));
        const BubblePause& pause = _clip->m_pause;
        if (!pause.m_pauseToRead || !frame.Output)
            return;
        // With a duration of 5 and 1 second before the end, the notification goes out on the first
        // frame at or past 4. Going back before 4 arms it again, so a replayed stretch pauses
        // again.
        const double at = _clip->m_timing.m_duration - pause.m_timeBeforeEnd;
        if (Time < at) {
            _sentPause = false;
        } else if (!std::exchange(_sentPause, true)) {
            auto notification = Make<BubblePauseNotification>();
            notification->pauseDuration = pause.m_duration;
            frame.Output->PushNotification(*this, notification);
        }
    }

    Ref<BubbleClip> _clip;
    Handle<SkeletonAnimation> _parent;
    Handle<Node> _instance;
    Handle<BubbleComponent> _controller;
    bool _sentPause = false;
    bool _paused = false;
};

}

Ref<Playable> BubbleClip::CreatePlayable(PlayableGraph&, PlayableDirector& director, const TimelineClip&) {
    if (!m_bubblePrefab)
        return nullptr;
    // A null parent is allowed: the bubble is then made without a parent node and follows no bone.
    return Make<BubbleClipPlayable>(Ref<BubbleClip>(this), m_anchor.m_parent.Resolve(&director));
}

REGISTER_TYPE(BubbleComponent);
REGISTER_TYPE(BubbleClip);
REGISTER_TYPE(BubbleTrack);

}
