#include "game/features/story/decorations/panel_framing.h"

#include "engine/input/pointer.h"
#include "engine/render/camera.h"
#include "engine/render/pixel_space.h"
#include "engine/render/screen.h"
#include "engine/scene/scenes.h"
#include "engine/skeleton/skeleton_animation.h"
#include "kits/camera_guy/framer.h"
#include "kits/storyteller/character_component.h"
#include "runtime/loop.h"

#include <cmath>

namespace Pelagrin::Game::Features::Story {

namespace {

/// How quickly the camera closes on what it is asked for: most of the way while the panel slides in.
constexpr float EaseRate = 9;

Rect Union(const std::optional<Rect>& a, const Rect& b) {
    return a ? Rect::FromMinMax(glm::min(a->Min(), b.Min()), glm::max(a->Max(), b.Max())) : b;
}

/// A character's figure in the world, without its shadow.
std::optional<Rect> FigureOf(const Node& node) {
    const Handle<SkeletonAnimation> skeleton = node.GetComponent<SkeletonAnimation>();
    if (!skeleton)
        return std::nullopt;
    const Rect figure = skeleton->GetSkeleton().Bounds("root", {"shadow"});
    return figure.IsEmpty() ? std::nullopt : std::optional(PixelSpaceOf(node).Bounds(figure));
}

/// A UI rectangle's bottom and top on the screen, in pixels from the bottom.
std::pair<float, float> ScreenSpan(const Node& node, float lift) {
    const Rect world = node.WorldRect();
    return {WorldToScreen(node, Vec3(world.Center().x, world.Y + lift, 0)).y,
            WorldToScreen(node, Vec3(world.Center().x, world.Max().y + lift, 0)).y};
}

}

std::optional<Rect> PanelFraming::Wanted(const Camera& camera) {
    using Components::Character::CharacterComponent;
    // The people are those that the camera sees as the panel opens, before it moves: the framing keeps to them.
    if (!_peopleChosen) {
        _peopleChosen = true;
        const Rect screen{0, 0, Screen::Width(), Screen::Height()};
        for (const Handle<CharacterComponent>& character : Scenes::FindAll<CharacterComponent>(Search::Active))
            if (const std::optional<Rect> figure = FigureOf(character->GetNode())) {
                const Vec2 low = camera.WorldToScreen(Vec3(figure->Min(), 0));
                const Vec2 high = camera.WorldToScreen(Vec3(figure->Max(), 0));
                if (Rect::FromMinMax(glm::min(low, high), glm::max(low, high)).Overlaps(screen))
                    _people.emplace_back(&character->GetNode());
            }
    }
    std::optional<Rect> wanted;
    if (_decoration) {
        if (const Handle<BoxCollider> collider = _decoration->GetComponent<BoxCollider>())
            wanted = collider->WorldBounds();
        else
            wanted = FigureOf(*_decoration);
    }
    for (const Handle<Node>& person : _people)
        if (person && person->IsActive())
            if (const std::optional<Rect> figure = FigureOf(*person))
                wanted = Union(wanted, *figure);
    return wanted;
}

std::pair<float, float> PanelFraming::FreeBand() const {
    float bottom = 0, top = Screen::Height();
    if (m_panel) {
        // The panel slides up from below: the camera frames for where it comes to rest.
        const Rect world = m_panel->WorldRect();
        const float size = m_panel->Size().y;
        const float lift = size > 0 ? (m_restingY - m_panel->AnchoredPosition().y) * world.Height / size : 0;
        bottom = ScreenSpan(*m_panel, lift).second;
        if (m_title && m_title->IsActive())
            bottom = std::max(bottom, ScreenSpan(*m_title, lift).second);
    }
    if (m_words && m_words->IsActive())
        top = std::min(top, ScreenSpan(*m_words, 0).first);
    return {bottom + m_margin, top - m_margin};
}

void PanelFraming::LateUpdate() {
    const Handle<Camera> camera = Camera::Main();
    const Handle<PanelClearance> clearance = PanelClearance::Of(true);
    if (!camera || !clearance)
        return;
    const std::optional<Rect> wanted = Wanted(*camera);
    if (!wanted)
        return;
    const auto [bottom, top] = FreeBand();
    if (top - bottom < 1)
        return;
    // The camera's pose without this framing: its pixels per world unit and where its centre falls on the screen.
    const Vec3 centre = camera->GetNode().Position() - Vec3(clearance->Offset(), 0);
    const Vec2 centreOnScreen = camera->WorldToScreen(Vec3(Vec2(camera->GetNode().Position()), 0));
    const float pixelsPerUnit = (camera->WorldToScreen(Vec3(1, 0, 0)).x - camera->WorldToScreen(Vec3(0, 0, 0)).x) /
                                std::max(clearance->Zoom(), 0.001f);
    if (pixelsPerUnit < 0.001f)
        return;
    const float width = Screen::Width() - 2 * m_margin;
    const float zoom =
        std::clamp(std::min((top - bottom) / (wanted->Height * pixelsPerUnit), width / (wanted->Width * pixelsPerUnit)),
                   m_leastZoom, 1.f);
    const float pixels = pixelsPerUnit * zoom;
    // Upright: the middle of what must show comes to the middle of the free part.
    const float y = wanted->Center().y - ((bottom + top) / 2 - centreOnScreen.y) / pixels;
    // Sideways: only as far as keeps it on the screen.
    float x = centre.x;
    const float left = centreOnScreen.x + (wanted->X - x) * pixels;
    const float right = centreOnScreen.x + (wanted->Max().x - x) * pixels;
    if (left < m_margin)
        x -= (m_margin - left) / pixels;
    else if (right > Screen::Width() - m_margin)
        x += (right - Screen::Width() + m_margin) / pixels;
    clearance->Ask({x - centre.x, y - centre.y}, zoom);
}

Handle<PanelClearance> PanelClearance::Of(bool make) {
    const Handle<Camera> camera = Camera::Main();
    if (!camera)
        return nullptr;
    if (const Handle<PanelClearance> clearance = camera->GetComponent<PanelClearance>())
        return clearance;
    if (!make || !camera->GetComponent<Vantrel::CameraGuy::Framer>())
        return nullptr;
    return camera->GetNode().AddComponent<PanelClearance>();
}

void PanelClearance::Ask(Vec2 offset, float zoom) {
    _asked = {offset, zoom};
}

void PanelClearance::WhenEnabled() {
    if (const auto framer = GetComponent<Vantrel::CameraGuy::Framer>())
        framer->AddEffect(Ref<IEffectSource>(this));
}

void PanelClearance::WhenDisabled() {
    if (const auto framer = GetComponent<Vantrel::CameraGuy::Framer>())
        framer->RemoveEffect(*this);
}

void PanelClearance::Update() {
    const auto [offset, zoom] = _asked.value_or(std::pair(Vec2(0), 1.f));
    _asked.reset();
    const float step = 1 - std::exp(-EaseRate * FrameTime::Delta());
    _offset += (offset - _offset) * step;
    _zoom += (zoom - _zoom) * step;
    if (!_asked && glm::length(_offset - offset) < 0.0005f && std::abs(_zoom - zoom) < 0.0005f) {
        _offset = offset;
        _zoom = zoom;
    }
}

REGISTER_TYPE(PanelFraming);

}
