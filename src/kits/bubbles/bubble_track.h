#pragma once

#include "engine/scene/component.h"
#include "engine/scene/template.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/text/text.h"
#include "engine/timeline/exposed_reference.h"
#include "engine/timeline/notification.h"
#include "engine/timeline/playable_asset.h"
#include "engine/timeline/timeline_track.h"

namespace Pelagrin::Game::Components::Bubbles {

ENUM(BubbleAnimationStage, OpenBubble = 0, Displaying = 1, CloseBubble = 2);

struct BubbleAnimationTime {
    BubbleAnimationStage stage = BubbleAnimationStage::OpenBubble;
    double stageTime = 0;
    double stageDuration = 0;

    double Progress() const { return stageDuration > 0 ? stageTime / stageDuration : 0; }
};

/// Where a bubble of a bubble track hangs: at a bone of a skeleton in the scene.
struct BubbleAnchor {
    ExposedReference<SkeletonAnimation> m_parent;
    std::string m_boneName = "root";
    Vec3 m_offset{0, 1, 0};
    FIELDS(m_parent, m_boneName, m_offset);
};

struct BubbleTiming {
    double m_appearDuration = 0.3;
    double m_disappearDuration = 0.15;
    double m_duration = 0;
    FIELDS(m_appearDuration, m_disappearDuration, m_duration);
};

struct BubblePause {
    bool m_pauseToRead = false;
    /// How long the reading pause lasts before it ends by itself.
    double m_duration = 2;
    /// How long before the clip's end the pause starts.
    double m_timeBeforeEnd = 0.2;
    FIELDS(m_pauseToRead, m_duration, m_timeBeforeEnd);
};

class IBubbleController : public virtual Object {
public:
    virtual float Visibility() const = 0;
    virtual void SetVisibility(float value) = 0;
    virtual void AttachTo(SkeletonAnimation* parent, const BubbleAnchor& anchor) = 0;
    virtual void SetText(const std::string& text) = 0;
};

class IBubbleTimeControl : public virtual Object {
public:
    virtual void SetAnimationTime(const BubbleAnimationTime& time) = 0;
};

/// The stage of the bubble at a clip's local time: it opens, shows and closes, and is closed outside the clip.
BubbleAnimationTime GetCurrentBubbleTime(const BubbleTiming& timing, double time);

/// The bubble object of a bubble track's template: it follows a bone in x and y, and scales in and out.
class BubbleComponent final : public Component, public IBubbleController, public IBubbleTimeControl {
public:
    Handle<Node> m_bubbleRoot;
    Handle<Text> m_textMesh;
    Handle<Graphic> m_bubbleImage;
    float m_bubbleMinSize = 2.42f;

    float Visibility() const override;
    void SetVisibility(float value) override;
    void AttachTo(SkeletonAnimation* parent, const BubbleAnchor& anchor) override;
    void SetText(const std::string& text) override;
    void SetAnimationTime(const BubbleAnimationTime& time) override;

    FIELDS(m_bubbleRoot, m_textMesh, m_bubbleImage, m_bubbleMinSize);

private:
    void LateUpdate() override;
    void FitImage();

    Handle<SkeletonAnimation> _parent;
    std::string _bone;
};

/// Asks the story to pause the cutscene for reading; the story's reading pause answers it.
class BubblePauseNotification final : public INotification {
public:
    double pauseDuration = std::numeric_limits<double>::infinity();
    std::string NotificationId() const override { return "Bubble pause"; }
    NotificationFlags Flags() const override { return NotificationFlags::Retroactive; }
};

/// A bubble with a fixed text, made from a template at a bone and scaled purely by the timeline's time.
class BubbleClip final : public PlayableAsset {
public:
    Template m_bubblePrefab;
    BubbleAnchor m_anchor;
    BubbleTiming m_timing;
    BubblePause m_pause;
    std::string m_text;

    std::optional<float> NaturalDuration() const override { return static_cast<float>(m_timing.m_duration); }
    void SetDuration(double duration) { m_timing.m_duration = duration; }
    ClipCaps Caps() const override { return static_cast<ClipCaps>(5); }
    Ref<Playable> CreatePlayable(PlayableGraph& graph, PlayableDirector& director, const TimelineClip& clip) override;

    FIELDS(m_bubblePrefab, m_anchor, m_timing, m_pause, m_text);
};

class BubbleTrack final : public TimelineTrack {};

}
