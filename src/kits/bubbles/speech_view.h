#pragma once

#include "engine/scene/component.h"
#include "engine/text/text.h"
#include "engine/ui/graphic.h"
#include "kits/bubbles/speech.h"

#include <functional>

namespace Pelagrin {
class Canvas;
class Image;
class SkeletonAnimation;
}

namespace Pelagrin::Game::Components::Character {
class CharacterComponent;
}

namespace Pelagrin::Game::Components::Bubbles {

/// A bubble's rectangles in screen pixels.
struct BubbleRect {
    Rect _contentRect;
    Rect _safeExtents;
    /// From the bubble's pivot point to the tail's tip.
    Vec2 _tailOffset;
    Vec2 _pivot{0.5f, 0.5f};

    /// The bubble with its margin.
    Rect FullRect() const;
    void SetFullRect(const Rect& rect);
    /// The pivot point.
    Vec2 Origin() const;
    void SetOrigin(Vec2 origin);
};

/// Where the inner rectangle's centre may go on the line from the outer centre so that it stays inside; none when it
/// fits already (or the centres coincide).
std::optional<Rect> ClampQuadratic(const Rect& outer, const Rect& inner);

/// Places a bubble for a head at `anchor` (screen pixels): its tail tip at the anchor, or, when the full rectangle
/// would leave the allowed space, slid toward the centre of that space. A bubble that only sticks out at a side, by
/// no more than `tailReach` (pixels at full size), slides in sideways while its tail moves along its lower edge by as
/// much the other way and stays on the anchor; past that it is clamped and its tail cannot point. `scale` is the
/// appear animation's.
struct BubblePlacement {
    BubbleRect Rect;
    bool Clamped = false;
    /// How far the tail's tip stands from its place under the bubble, in screen pixels along x.
    float TailShift = 0;
};
BubblePlacement PlaceBubble(Vec2 anchor, Vec2 size, Vec2 pivot, Vec2 tailOffset, const Pelagrin::Rect& safeExtents,
                            float scale, const Pelagrin::Rect& allowedSpace, float tailReach = 0);

class ISpeechTail : public virtual Object {
public:
    /// The tip relative to the view's pivot, in the view's local units.
    virtual Vec2 Offset() const = 0;
    /// From the speaker's head to where the tail points, in the world.
    virtual Vec3 TailDirection() const = 0;
    virtual bool Visible() const = 0;
    virtual void SetVisible(bool visible) = 0;
    /// Turns toward the bubble's speaker now, as it does each frame: a bubble that places itself before the tail's
    /// first frame, or measures where it would stand, does so with the tail as it is drawn.
    virtual void Follow() {}
    /// How far the tail's middle may move along the lower edge of a bubble so wide (the view's units); 0 for a tail
    /// that never moves so.
    virtual float Reach(float /*bubbleWidth*/) const { return 0; }
    /// Moves the tail so far from the middle along x (the view's units).
    virtual void Shift(float /*shift*/) {}
    /// Draws the tail so much longer (the view's units), its tip so much lower.
    virtual void Stretch(float /*length*/) {}
    virtual float Stretched() const { return 0; }
};

/// A tail that may move along the bubble's lower edge, toward a speaker whom the bubble has slid away from, as far
/// as keeps its middle `m_keepFromSide` (the view's units) from the bubble's side, clear of its rounded corner. 0: it
/// stays in the middle.
class EdgeTail : public Component, public ISpeechTail {
public:
    float m_keepFromSide = 0;

    float Reach(float bubbleWidth) const override;
    void Shift(float shift) override;

    FIELDS(m_keepFromSide);

protected:
    /// How far it has moved from the middle.
    float Shifted() const { return _shift; }

private:
    float _shift = 0;
};

/// A drawn tail under the bubble.
class SpeechTail final : public EdgeTail {
public:
    Vec2 m_offset;
    Handle<Graphic> m_graphics;

    /// The tip relative to the view's pivot where it stands in the middle, however far it has moved.
    Vec2 Offset() const override;
    Vec3 TailDirection() const override { return {0, 1, 0}; }
    bool Visible() const override;
    void SetVisible(bool visible) override;
    /// Longer than its picture: how a bubble lifted over a listener's head still points at its speaker.
    void Stretch(float length) override;
    float Stretched() const override { return _stretch; }

    FIELDS_AFTER(EdgeTail, m_offset, m_graphics);

private:
    float _stretch = 0;
    float _drawnLength = -1;
};

class SpeakerComponent : public Component, public ISpeaker {};

/// A story character as a speaker: its mouth moves on the animator's speech track, and bubbles aim at its head.
class CharacterSpeaker final : public SpeakerComponent {
public:
    CharacterSpeaker() = default;
    SpeakingScope Speak(float speedMultiplier) override;
    Vec3 Head() override;
    float HeadSize() override;

private:
    Character::CharacterComponent* Find();

    Handle<Character::CharacterComponent> _character;
};

/// Anything drawn as a skeleton that talks without being a character, a parrot or a radio: while it speaks, its
/// talking animation loops on a track of its own, and bubbles aim at a bone of its head, raised by an offset.
class SkeletonSpeaker final : public SpeakerComponent {
public:
    /// Ends the line that was still being spoken first; the animation stops when the scope is dropped.
    SpeakingScope Speak(float speedMultiplier) override;
    Vec3 Head() override;
    float HeadSize() override { return m_headRadius; }
    void ChangeOffsetY(float y) { m_headOffset.y = y; }

    FIELDS(m_speakAnimation, m_speakTrack, m_headBone, m_headOffset, m_headRadius);

private:
    SkeletonAnimation* Skeleton();

    std::string m_speakAnimation;
    int m_speakTrack = 15;
    std::string m_headBone;
    /// In world units, from the bone.
    Vec2 m_headOffset{0, 0};
    float m_headRadius = 0;

    Handle<SkeletonAnimation> _skeleton;
    /// The line being spoken, which its speech holds.
    std::weak_ptr<class AnimationScope> _currentSpeech;
};

/// The speaker of a character that has no speaker component: what a character's speech track gives its lines.
Ref<ISpeaker> SpeakerFor(Character::CharacterComponent& character);

/// The bubble on the screen: it follows its speaker's head every frame and keeps inside its parent's rectangle.
class SpeechView final : public Component, public ISpeechView {
public:
    Handle<Text> m_text;
    Handle<Graphic> m_image;
    /// Added to the bubble's rectangle to make the area that must stay inside the allowed space (screen pixels).
    Rect m_safeExtents{-24, -24, 48, 48};
    float m_animationTime = 0.2f;

    Task<> Appear(CancellationToken token) override;
    Task<> Disappear(CancellationToken token) override;
    void SetContent(const std::string& text) override;
    void SetContent(const Pelagrin::Sprite& image) override;
    float VisiblePercentage() const override;
    /// Never fewer than the line's first word: a bubble is never drawn empty, as it grows in or as its reveal begins.
    void SetVisiblePercentage(float value) override;
    Ref<ISpeaker> Speaker() const override { return _speaker; }
    void SetSpeaker(Ref<ISpeaker> speaker) override;
    void SetActive(bool active) override;
    void Dispose() override;

    ISpeechTail* Tail() const { return _tail.Get(); }
    const std::optional<BubbleRect>& IdealRect() const { return _idealRect; }
    /// Places the bubble now, as each frame does.
    void Place();
    /// How far the bubble at that scale (its full size, by default) must slide along x, in screen pixels, to stay
    /// inside its space beyond what its tail can follow: plus when it sticks out on the right. 0 when it fits (its
    /// tail pointing at the speaker) or has no speaker.
    float SlideAtFullSize(float scale = 1) const;
    /// As it grows in, and again as it shrinks away, the bubble swells past its full size by this much.
    static constexpr float LargestScale = 1.1f;
    /// The longest that a bubble waits, unseen, for its framing to bring its speaker in.
    static constexpr float MostSecondsHeld = 1;

    FIELDS(m_text, m_image, m_safeExtents, m_animationTime);

private:
    void WhenCreated() override;
    void LateUpdate() override { Place(); }
    Rect GetAllowedSpaceRect(float scaleFactor) const;
    /// How far (screen pixels at full size) the bubble that stands so must move to keep clear of the heads of the
    /// others on the stage, whose faces it would hide: sideways, by no more than `reach` that its tail can follow and
    /// as far as `pointsWhenSlid` allows, or else up, on a longer tail; within the allowed space.
    Vec2 ClearOfListeners(const Rect& bubble, const Rect& allowedSpace, float reach,
                          const std::function<bool(float)>& pointsWhenSlid) const;

    Handle<Canvas> _canvas;
    Handle<ISpeechTail> _tail;
    Ref<ISpeaker> _speaker;
    BubbleRect _bubbleRect;
    std::optional<BubbleRect> _idealRect;
    int _characterCount = 1;
    int _firstWordCharacters = 0;
};

/// Hears taps anywhere on the screen for one bubble. A tap counts for a listen from the frame after it began.
class SpeechInput final : public ISpeechInput {
public:
    Task<> ListenForTap(CancellationToken token, BubbleStatus status) override;
    void SetActive(bool active) override { _active = active; }
    void Dispose() override { _active = false; }

private:
    bool _active = true;
};

/// Makes bubbles from `story/speech/bubble` on a layer of their own above the story.
class BubbleViewFactory final : public IBubbleViewFactory {
public:
    explicit BubbleViewFactory(std::string templatePath = "story/speech/bubble");

    Ref<ISpeechView> MakeSpeechView() override;
    Task<Ref<ISpeechInput>> MakeSpeechInput() override;

private:
    std::string _template;
    Handle<Node> _layer;
};

}
