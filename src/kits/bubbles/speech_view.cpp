/*
 * Places speech bubbles on the screen so that the tip of the tail meets the speaker's head.
 * SpeechView::Place finds that point in screen pixels, has PlaceBubble keep the bubble within the
 * allowed space and ClearOfListeners move it off other characters' heads, then hands the outcome
 * to the tail as a stretch, a shift and its visibility. Tail offsets are read without the earlier
 * shift and stretch, so each call starts from the tail as drawn and corrections don't add up.
 * Appear runs the same placement at the largest scale to decide how long the bubble stays unseen.
 * The speakers supply the head and the talking animation, and the factory creates the views from a
 * template.
 */
#include "kits/bubbles/speech_view.h"

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/scenes.h"
#include "engine/scene/template.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "kits/bubbles/speaker_framing.h"
#include "kits/storyteller/character_component.h"
#include "runtime/loop.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Pelagrin::Game::Components::Bubbles {

// The extents' X and Y move the corner, and their Width and Height are added to the size. Content
// {100, 50, 200, 80} with extents {-10, -5, 20, 10} gives {90, 45, 220, 90}. SetFullRect is the
// exact inverse.
Rect BubbleRect::FullRect() const {
    return {_contentRect.X + _safeExtents.X, _contentRect.Y + _safeExtents.Y, _contentRect.Width + _safeExtents.Width,
            _contentRect.Height + _safeExtents.Height};
}

void BubbleRect::SetFullRect(const Rect& rect) {
    _contentRect = {rect.X - _safeExtents.X, rect.Y - _safeExtents.Y, rect.Width - _safeExtents.Width,
                    rect.Height - _safeExtents.Height};
}

// The pivot is a fraction of the content rectangle alone, without the extents: content from x =
// 100 that is 200 wide has its origin at 200 for a pivot of 0.5.
Vec2 BubbleRect::Origin() const {
    return _contentRect.Min() + _contentRect.Size() * _pivot;
}

void BubbleRect::SetOrigin(Vec2 origin) {
    const Vec2 min = origin - _contentRect.Size() * _pivot;
    _contentRect.X = min.x;
    _contentRect.Y = min.y;
}

// Pulls the inner rectangle straight toward the outer one's centre until it fits, and returns
// nothing if it already does. With an outer square from 0 to 100 and an inner one of size 20
// centred at (110, 80), the way from the centre is (60, 30) and the room is 40 each way. The x
// side limits it, so the new centre is (90, 70).
std::optional<Rect> ClampQuadratic(const Rect& outer, const Rect& inner) {
    const Vec2 c = outer.Center();
    const Vec2 d = inner.Center() - c;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // With both centres in one place there is no direction to divide out. It becomes zero, both
    // limits become infinite, and nothing is clamped.
    const Vec2 u = length > 0.00001f ? d / length : Vec2(0, 0);
    const Vec2 room = (outer.Size() - inner.Size()) * 0.5f;
    const float rx = u.x != 0 ? std::abs(room.x / u.x) : std::numeric_limits<float>::infinity();
    const float ry = u.y != 0 ? std::abs(room.y / u.y) : std::numeric_limits<float>::infinity();
    const float limit = std::min(rx, ry);
    if (!(length > limit))
        return std::nullopt;
    return Rect::FromCenter(c + u * limit, inner.Size());
}

// Sets the origin so that the tail's tip falls on the anchor: with anchor (400, 300), tail offset
// (0, -60) and scale 0.5 the origin is (400, 330). Size, offset, extents and reach are given at
// full size and scaled here, while the anchor and the allowed space are not. A bubble that sticks
// out is first slid sideways with its tip kept on the anchor; failing that it is clamped, and the
// tip no longer meets the anchor.
BubblePlacement PlaceBubble(Vec2 anchor, Vec2 size, Vec2 pivot, Vec2 tailOffset, const Rect& safeExtents, float scale,
                            const Rect& allowedSpace, float tailReach) {
    BubblePlacement placement;
    BubbleRect& rect = placement.Rect;
    rect._pivot = pivot;
    rect._safeExtents = {safeExtents.X * scale, safeExtents.Y * scale, safeExtents.Width * scale,
                         safeExtents.Height * scale};
    rect._tailOffset = tailOffset * scale;
    rect._contentRect.Width = size.x * scale;
    rect._contentRect.Height = size.y * scale;
    rect.SetOrigin(anchor - tailOffset * scale);
    const Rect full = rect.FullRect();
    // Positive moves right and negative moves left. In a space from 0 to 1000, a bubble from 950
    // to 1050 gets a slide of -50.
    const float slide =
        full.X < allowedSpace.X ? allowedSpace.X - full.X : std::min(0.f, allowedSpace.Max().x - full.Max().x);
    const bool upright = full.Y >= allowedSpace.Y && full.Max().y <= allowedSpace.Max().y;
    // A slide helps only if the bubble already fits in height, is no wider than the space and the
    // tail can follow that far. The tail then moves against the slide: for -50 the offset grows by
    // 50 and TailShift is 50, which leaves the tip where it was.
    if (slide != 0 && upright && full.Width <= allowedSpace.Width && std::abs(slide) <= tailReach * scale) {
        rect.SetOrigin(rect.Origin() + Vec2(slide, 0));
        rect._tailOffset.x -= slide;
        placement.TailShift = -slide;
        return placement;
    }
    if (const std::optional<Rect> clamped = ClampQuadratic(allowedSpace, full)) {
        rect.SetFullRect(*clamped);
        placement.Clamped = true;
    }
    return placement;
}

// The sideways shift is taken out, while the stretch is left in as a lower tip. Place adds
// Stretched() back to get the tail as drawn.
Vec2 SpeechTail::Offset() const {
    const Vec3 position = GetNode().LocalPosition();
    return Vec2(position.x - Shifted(), position.y - _stretch) + m_offset;
}

void SpeechTail::Stretch(float length) {
    length = std::max(0.f, length);
    if (std::abs(length - _stretch) < 0.01f)
        return;
    Node& node = GetNode();
    // The height as drawn is recorded once, before the first resize, so that each stretch builds
    // on it and not on the last one. A tail drawn 40 high becomes 55 for a stretch of 15, and then
    // 45 for a stretch of 5.
    if (_drawnLength < 0)
        _drawnLength = node.Size().y;
    node.SetSize({node.Size().x, _drawnLength + length});
    _stretch = length;
}

// How far the tail may move from the middle of the bubble to either side: a width of 300 with 40
// kept free gives 110. Without a positive m_keepFromSide the tail doesn't move along the edge.
float EdgeTail::Reach(float bubbleWidth) const {
    return m_keepFromSide > 0 ? std::max(0.f, bubbleWidth / 2 - m_keepFromSide) : 0;
}

void EdgeTail::Shift(float shift) {
    if (std::abs(shift - _shift) < 0.01f)
        return;
    // The shift is a total, not a step, so only the difference from the last one is applied: 30
    // followed by 10 moves the node back by 20.
    GetNode().SetAnchoredPosition(GetNode().AnchoredPosition() + Vec2(shift - _shift, 0));
    _shift = shift;
}

bool SpeechTail::Visible() const {
    return m_graphics && m_graphics->IsEnabled();
}

void SpeechTail::SetVisible(bool visible) {
    if (m_graphics && m_graphics->IsEnabled() != visible)
        m_graphics->SetEnabled(visible);
}

namespace {

/// Bubbles aim at a character's head as its definition places it.
class CharacterHead final : public ISpeaker {
public:
    explicit CharacterHead(Handle<Character::CharacterComponent> character) : _character(std::move(character)) {}

    SpeakingScope Speak(float speedMultiplier) override {
        return _character ? _character->Speak(speedMultiplier) : nullptr;
    }
    Vec3 Head() override { return _character ? _character->HeadPosition() : Vec3(0); }
    float HeadSize() override { return _character ? _character->HeadSize() : 0; }

private:
    Handle<Character::CharacterComponent> _character;
};

}

Ref<ISpeaker> SpeakerFor(Character::CharacterComponent& character) {
    return Make<CharacterHead>(Handle<Character::CharacterComponent>(&character));
}

/// A looping animation on one track of a skeleton, until it is disposed or dropped: then the track fades to empty.
class AnimationScope {
public:
    // Uses the skeleton without testing it, so the caller must make sure that it exists and has
    // the animation, as SkeletonSpeaker::Speak does.
    AnimationScope(Handle<SkeletonAnimation> skeleton, int track, std::string_view animation)
        : _skeleton(std::move(skeleton)), _track(track) {
        Entry = _skeleton->SetAnimation(track, animation, true);
        Entry->MixDuration = MixSeconds;
    }
    AnimationScope(const AnimationScope&) = delete;
    AnimationScope& operator=(const AnimationScope&) = delete;
    ~AnimationScope() { Dispose(); }

    void Dispose() {
        // Only the first call has an effect. Otherwise the destructor of a scope already disposed
        // would empty the track while a newer line is playing on it.
        if (std::exchange(_disposed, true) || !_skeleton)
            return;
        _skeleton->SetEmptyAnimation(_track, MixSeconds);
    }

    Ref<TrackEntry> Entry;

private:
    static constexpr float MixSeconds = 0.1f;

    Handle<SkeletonAnimation> _skeleton;
    int _track;
    bool _disposed = false;
};

SkeletonAnimation* SkeletonSpeaker::Skeleton() {
    if (!_skeleton)
        _skeleton = GetComponent<SkeletonAnimation>();
    return _skeleton.Get();
}

SpeakingScope SkeletonSpeaker::Speak(float speedMultiplier) {
    // The previous line must be disposed before the new animation is set, or its fade to empty
    // would replace the new one on the same track. Only a weak pointer is kept, so the caller's
    // scope decides how long the animation runs.
    if (const std::shared_ptr<AnimationScope> previous = _currentSpeech.lock())
        previous->Dispose();
    SkeletonAnimation* skeleton = Skeleton();
    if (!skeleton || !skeleton->HasAnimation(m_speakAnimation))
        return nullptr;
    auto speech = std::make_shared<AnimationScope>(Handle<SkeletonAnimation>(skeleton), m_speakTrack, m_speakAnimation);
    speech->Entry->TimeScale = speedMultiplier;
    _currentSpeech = speech;
    return speech;
}

Vec3 SkeletonSpeaker::Head() {
    SkeletonAnimation* skeleton = Skeleton();
    // With no bone named, or none found by that name, the node's own position is used. The offset
    // is added in both cases.
    const bool hasBone = skeleton && !m_headBone.empty() && skeleton->GetSkeleton().FindBone(m_headBone);
    const Vec3 bone = hasBone ? skeleton->BonePosition(m_headBone) : GetNode().Position();
    return bone + Vec3(m_headOffset, 0);
}

Character::CharacterComponent* CharacterSpeaker::Find() {
    if (!_character)
        _character = GetComponent<Character::CharacterComponent>();
    return _character.Get();
}

SpeakingScope CharacterSpeaker::Speak(float speedMultiplier) {
    Character::CharacterComponent* character = Find();
    return character ? character->Speak(speedMultiplier) : nullptr;
}

Vec3 CharacterSpeaker::Head() {
    Character::CharacterComponent* character = Find();
    return character ? character->HeadPosition() : GetNode().Position();
}

float CharacterSpeaker::HeadSize() {
    Character::CharacterComponent* character = Find();
    return character ? character->HeadSize() : 0;
}

void SpeechView::WhenCreated() {
    _canvas = GetNode().GetComponentInParent<Canvas>();
    _tail = GetNode().GetComponentInChildren<ISpeechTail>(Search::All);
}

Task<> SpeechView::Appear(CancellationToken token) {
    GetNode().SetLocalScale(0.0f);
    // A bubble that would slide in from the screen's side, and so hide its tail, waits unseen while its framing pans
    // the camera toward the speaker: it points at them from the first frame that draws it. Its size is its line's.
    Layout::Rebuild(&GetNode());
    // The slide is measured anew in each frame as the camera moves, and needs the size that the
    // layout rebuild has just set. The hold ends once half a pixel or less is left, or after
    // MostSecondsHeld, so the bubble appears even if the pan doesn't bring the speaker far enough
    // in.
    if (GetComponent<SpeakerFraming>() && SpeakerFraming::CanPan())
        for (float held = 0; held < MostSecondsHeld && std::abs(SlideAtFullSize(LargestScale)) > 0.5f;
             held += FrameTime::Delta())
            co_await NextFrame(token);
    co_await Tweens::Scale(&GetNode(), 1.0f, m_animationTime).SetEase(Ease::OutBack).Wait(token);
}

Task<> SpeechView::Disappear(CancellationToken token) {
    GetNode().SetLocalScale(1.0f);
    co_await Tweens::Scale(&GetNode(), 0.0f, m_animationTime * 0.75f).SetEase(Ease::InBack).Wait(token);
}

void SpeechView::SetContent(const std::string& text) {
    if (m_text) {
        m_text->SetText(text);
        m_text->GetNode().SetActive(true);
    }
    if (m_image)
        m_image->GetNode().SetActive(false);
    // At least 1, because VisiblePercentage divides by it.
    _characterCount = std::max(1, CountCharacters(text));
    // Counts up to the end of the first word, leading blanks included: "  Hello there" takes the
    // first 7 characters. For empty or blank text the start is held to the text's size, which
    // keeps the search in range.
    const size_t start = std::min(text.find_first_not_of(" \n"), text.size());
    _firstWordCharacters = CountCharacters(std::string_view(text).substr(0, text.find_first_of(" \n", start)));
}

void SpeechView::SetContent(const Pelagrin::Sprite& image) {
    if (auto* picture = dynamic_cast<Image*>(m_image.Get())) {
        picture->Sprite = image;
        picture->SetNativeSize();
    }
    if (m_image)
        m_image->GetNode().SetActive(true);
    if (m_text)
        m_text->GetNode().SetActive(false);
}

float SpeechView::VisiblePercentage() const {
    if (!m_text || !m_text->MaxVisibleCharacters)
        return 1;
    return std::min(1.0f, static_cast<float>(*m_text->MaxVisibleCharacters) / static_cast<float>(_characterCount));
}

void SpeechView::SetVisiblePercentage(float value) {
    if (!m_text)
        return;
    // The first word shows whole from the start: for 20 characters with a first word of 7, a value
    // of 0.25 asks for 5 and gets 7. From 1 upward the limit is set far above the length of a
    // line, and VisiblePercentage caps what it reads back at 1.
    m_text->MaxVisibleCharacters =
        value >= 1
            ? 99999
            : std::max(_firstWordCharacters, static_cast<int>(std::ceil(static_cast<float>(_characterCount) * value)));
}

void SpeechView::SetSpeaker(Ref<ISpeaker> speaker) {
    _speaker = std::move(speaker);
    // The tail is turned at once because SlideAtFullSize reads its direction and offset without
    // calling Follow itself.
    if (_tail)
        _tail->Follow();
}

void SpeechView::SetActive(bool active) {
    GetNode().SetActive(active);
}

void SpeechView::Dispose() {
    GetNode().Destroy();
}

// The space has the parent's size in pixels but is centred on the screen, wherever the parent
// stands. Without a parent it is the whole screen.
Rect SpeechView::GetAllowedSpaceRect(float scaleFactor) const {
    const Node* parent = GetNode().Parent();
    const Vec2 size = parent ? parent->Size() * scaleFactor : Screen::Size();
    return Rect::FromCenter(Screen::Size() / 2.0f, size);
}

// Works in screen pixels and can be called again and again as the speaker or camera moves. Without
// a speaker or a main camera, nothing is changed.
void SpeechView::Place() {
    const Handle<Camera> camera = Camera::Main();
    if (!_speaker || !camera)
        return;
    if (_tail)
        _tail->Follow();
    const Vec3 direction = _tail ? _tail->TailDirection() : Vec3(0, 1, 0);
    const Vec2 anchor = camera->WorldToScreen(_speaker->Head() + direction * _speaker->HeadSize());
    const float s = _canvas ? _canvas->ScaleFactor() : 1;
    // Where the tail's tip stands under the bubble as drawn, before any lift.
    Vec2 tailOffset = (_tail ? _tail->Offset() + Vec2(0, _tail->Stretched()) : Vec2(0)) * s;
    // Two scales are kept apart: s turns canvas units into pixels, and f is the bubble's own scale
    // while it grows in or shrinks away.
    const float f = GetNode().LocalScale().z;
    const float reach = _tail ? _tail->Reach(GetNode().Size().x) * s : 0;
    // The lift is measured at full size, so that the bubble grows in along one line.
    const Rect allowed = GetAllowedSpaceRect(s);
    const BubblePlacement standing =
        PlaceBubble(anchor, GetNode().Size() * s, GetNode().Pivot(), tailOffset, m_safeExtents, 1, allowed, reach);
    // Slid aside, the bubble still swells past its size as it grows in, and must keep its tail at its largest too.
    const auto pointsWhenSlid = [&](float slide) {
        return !PlaceBubble(anchor, GetNode().Size() * s, GetNode().Pivot(), tailOffset - Vec2(slide, 0), m_safeExtents,
                            LargestScale, allowed, std::max(0.f, reach - std::abs(slide)))
                    .Clamped;
    };
    // A clamped bubble hides its tail, so it isn't moved off other heads. Otherwise the slide
    // already made uses up part of the reach: of 110 with a shift of 30, 80 is left.
    const Vec2 clear = standing.Clamped
                           ? Vec2(0)
                           : ClearOfListeners(standing.Rect._contentRect, allowed,
                                              std::max(0.f, reach - std::abs(standing.TailShift)), pointsWhenSlid);
    if (_tail)
        _tail->Stretch(clear.y / s);
    // Taking the move from the offset carries the origin the opposite way. A lift of 24 pixels at
    // s = 2 stretches the tail by 12 units and lowers the tip from -60 to -84, so the bubble
    // stands 24 higher at full size while the tip stays on the head.
    tailOffset -= clear;
    const BubblePlacement placement = PlaceBubble(anchor, GetNode().Size() * s, GetNode().Pivot(), tailOffset,
                                                  m_safeExtents, f, allowed, std::max(0.f, reach - std::abs(clear.x)));
    // Kept only for a clamped bubble: where it would stand if the space had practically no bounds.
    _idealRect.reset();
    if (placement.Clamped)
        _idealRect = PlaceBubble(anchor, GetNode().Size() * s, GetNode().Pivot(), tailOffset, m_safeExtents, f,
                                 Rect{-1e9f, -1e9f, 2e9f, 2e9f})
                         .Rect;
    _bubbleRect = placement.Rect;
    // TailShift was measured at the current scale and is divided by both s and f, while clear.x
    // was measured at full size and needs s alone. A bubble moved 30 pixels right at s = 2 has its
    // tail shifted by -15. Near zero scale the first term is dropped to avoid dividing by nothing.
    if (_tail) {
        _tail->SetVisible(!placement.Clamped);
        // The tail, drawn at the bubble's scale, moves with the pixels of its tip.
        _tail->Shift((f > 0.001f ? placement.TailShift / (s * f) : 0) - clear.x / s);
    }
    const Vec2 target = _bubbleRect.Origin();
    const Vec2 now = ScreenPointOf(GetNode());
    // Differences of up to a pixel are ignored, so the bubble doesn't tremble with small changes.
    if (glm::length(target - now) > 1 && GetNode().Parent())
        GetNode().SetPosition(ScreenToWorld(*GetNode().Parent(), target));
}

// Returns a move in pixels that is either sideways or upward, not both, and zero if no head is in
// the way. The bubble passed in is the content rectangle at full size.
Vec2 SpeechView::ClearOfListeners(const Rect& bubble, const Rect& allowedSpace, float reach,
                                  const std::function<bool(float)>& pointsWhenSlid) const {
    // A head is kept clear by a little more than its own size, hair and hat and all.
    constexpr float HeadRoom = 1.15f;
    constexpr float Margin = 6;
    const Handle<Camera> camera = Camera::Main();
    if (!camera || !_speaker)
        return Vec2(0);
    const Vec3 speakerHead = _speaker->Head();
    struct Head {
        Vec2 Middle;
        float Radius;
    };
    std::vector<Head> heads;
    for (const Handle<Character::CharacterComponent>& someone :
         Scenes::FindAll<Character::CharacterComponent>(Search::Active)) {
        const Vec3 head = someone->HeadPosition();
        // The speaker is told apart by place, since ISpeaker doesn't name its character: a head
        // this near to the speaker's is taken for the same one.
        if (glm::distance(head, speakerHead) < 0.01f)
            continue;
        const Vec2 middle = camera->WorldToScreen(head);
        // The radius is measured by projecting a point one head size above the middle, so it
        // follows the camera's zoom: 40 pixels on the screen become 46 with HeadRoom.
        heads.push_back(
            {middle, HeadRoom * glm::distance(camera->WorldToScreen(head + Vec3(0, someone->HeadSize(), 0)), middle)});
    }
    // Treats the head as a square. Sideways, an overlap of up to Margin is let pass, while in
    // height any overlap counts.
    const auto meets = [&](const Head& head, float slide, float lift) {
        return head.Middle.x + head.Radius > bubble.X + slide + Margin &&
               head.Middle.x - head.Radius < bubble.Max().x + slide - Margin &&
               head.Middle.y - head.Radius < bubble.Max().y + lift && head.Middle.y + head.Radius > bubble.Y + lift;
    };
    const auto meetsAny = [&](float slide, float lift) {
        return std::ranges::any_of(heads, [&](const Head& head) { return meets(head, slide, lift); });
    };
    if (!meetsAny(0, 0))
        return Vec2(0);
    // First sideways, as far as the tail can follow along the lower edge and the screen allows: the bubble keeps its
    // place over the speaker and its tail its length.
    float best = 0;
    for (const Head& head : heads) {
        if (!meets(head, 0, 0))
            continue;
        // Two ways to clear a head: to its right or to its left. For a head at 500 with radius 46
        // and a bubble from 480 to 780, these are 72 and -332.
        for (const float slide :
             {head.Middle.x + head.Radius + Margin - bubble.X, head.Middle.x - head.Radius - Margin - bubble.Max().x}) {
            const bool inside = bubble.X + m_safeExtents.X + slide >= allowedSpace.X &&
                                bubble.Max().x + m_safeExtents.X + m_safeExtents.Width + slide <= allowedSpace.Max().x;
            // The shortest slide wins that stays within the reach and the space, meets no other
            // head and still lets the tail point at the largest scale.
            if (std::abs(slide) <= reach && inside && !meetsAny(slide, 0) &&
                (best == 0 || std::abs(slide) < std::abs(best)) && pointsWhenSlid(slide))
                best = slide;
        }
    }
    if (best != 0)
        return {best, 0};
    // Then up, over the heads beneath it; risen over one, it may meet another that stands higher, and rises on.
    float lift = 0;
    // Each round lifts the bubble's lower edge past the heads it now meets, and a head once passed
    // isn't met again, so one round more than there are heads is enough. From 300, a head whose
    // top is at 310 needs a lift of 16; another met there with its top at 350 raises it to 56.
    for (size_t round = 0; round <= heads.size(); ++round) {
        float needed = lift;
        for (const Head& head : heads)
            if (meets(head, 0, lift))
                needed = std::max(needed, head.Middle.y + head.Radius + Margin - bubble.Y);
        if (needed <= lift)
            break;
        lift = needed;
    }
    // A bubble that would leave the screen's top rises only as far as it may.
    const float room = allowedSpace.Max().y - (bubble.Max().y + m_safeExtents.Y + m_safeExtents.Height);
    return {0, std::clamp(lift, 0.f, std::max(0.f, room))};
}

// Tells how many pixels the clamp moves the bubble sideways beyond what its tail can follow,
// positive when it is moved left. With a reach of 110 at scale 1, a move of 150 gives 40 and one
// of 80 gives 0. It is also 0 when nothing is clamped.
float SpeechView::SlideAtFullSize(float scale) const {
    const Handle<Camera> camera = Camera::Main();
    if (!_speaker || !camera)
        return 0;
    const Vec3 direction = _tail ? _tail->TailDirection() : Vec3(0, 1, 0);
    const Vec2 anchor = camera->WorldToScreen(_speaker->Head() + direction * _speaker->HeadSize());
    const float s = _canvas ? _canvas->ScaleFactor() : 1;
    const Vec2 tailOffset = (_tail ? _tail->Offset() : Vec2(0)) * s;
    const float reach = _tail ? _tail->Reach(GetNode().Size().x) * s : 0;
    const BubblePlacement placed = PlaceBubble(anchor, GetNode().Size() * s, GetNode().Pivot(), tailOffset,
                                               m_safeExtents, scale, GetAllowedSpaceRect(s), reach);
    if (!placed.Clamped)
        return 0;
    const BubblePlacement ideal = PlaceBubble(anchor, GetNode().Size() * s, GetNode().Pivot(), tailOffset,
                                              m_safeExtents, scale, Rect{-1e9f, -1e9f, 2e9f, 2e9f});
    // What the tail can follow along the bubble's edge needs no pan.
    const float slide = ideal.Rect.FullRect().X - placed.Rect.FullRect().X;
    return slide - std::copysign(std::min(std::abs(slide), reach * scale), slide);
}

Task<> SpeechInput::ListenForTap(CancellationToken token, BubbleStatus) {
    const int64_t start = FrameTime::FrameCount();
    while (true) {
        co_await WaitFor(Input::OnPointerDown(), token);
        // A tap in the frame in which listening began doesn't count, so one press can't answer two
        // waits in a row: listening from frame 120, the first tap that counts is in frame 121.
        // Taps while inactive are passed over and the wait goes on.
        if (_active && FrameTime::FrameCount() > start)
            co_return;
    }
}

BubbleViewFactory::BubbleViewFactory(std::string templatePath) : _template(std::move(templatePath)) {}

Ref<ISpeechView> BubbleViewFactory::MakeSpeechView() {
    // The layer is created at the first bubble and shared by later ones, and is made again if its
    // handle has become empty.
    if (!_layer) {
        _layer = Template::Load("story/speech/layer").Instantiate();
        _layer->SetActive(true);
    }
    Handle<Node> space = _layer->Find("Space");
    const Handle<Node> bubble = Template::Load(_template).Instantiate(space ? space : _layer);
    const Handle<SpeechView> view = bubble->GetComponent<SpeechView>();
    if (!view) {
        // The new node already hangs on the layer and would stay there after the throw, so it is
        // destroyed first.
        bubble->Destroy();
        throw std::invalid_argument("The bubble template \"" + _template + "\" has no SpeechView");
    }
    return Ref<ISpeechView>(view.Get());
}

Task<Ref<ISpeechInput>> BubbleViewFactory::MakeSpeechInput() {
    return FromResult(Ref<ISpeechInput>(Make<SpeechInput>()));
}

REGISTER_TYPE(SpeechTail);
REGISTER_TYPE(SpeechView);
REGISTER_TYPE(CharacterSpeaker);
REGISTER_TYPE(SkeletonSpeaker);

}
