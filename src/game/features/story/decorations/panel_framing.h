#pragma once

#include "engine/scene/component.h"
#include "kits/camera_guy/frame.h"

namespace Pelagrin {
class Camera;
}

namespace Pelagrin::Game::Features::Story {

/// On the design panel: while it is open, the story camera eases (pans, and draws back where it must) until the
/// decoration being dressed and the people standing on the screen stand in the part of the screen that the panel
/// and its words leave free. Once the panel goes, the camera eases back.
class PanelFraming final : public Component {
public:
    /// The panel's body, whose top bounds the free part from below, and its title, which stands above it.
    Handle<Node> m_panel;
    Handle<Node> m_title;
    /// Where the panel rests once it has come in (it slides up from below): the camera frames for that.
    float m_restingY = 0;
    /// The words over the stage that the first panel shows, which bound the free part from above while they show.
    Handle<Node> m_words;
    /// Screen pixels kept clear about the people.
    float m_margin = 16;
    /// The camera draws back no further, so that the stage's layers still fill the screen.
    float m_leastZoom = 0.7f;

    /// What the panel dresses: it stays in sight too.
    void Frame(Handle<Node> decoration) { _decoration = std::move(decoration); }

    FIELDS(Named("panel", m_panel), Named("title", m_title), Named("restingY", m_restingY), Named("words", m_words),
           Named("margin", m_margin), Named("leastZoom", m_leastZoom));

private:
    void LateUpdate() override;
    /// The rectangle in the world that must show: the decoration and the people that the camera sees.
    std::optional<Rect> Wanted(const Camera& camera);
    /// The free part of the screen, from the bottom: its lower and upper edge in pixels.
    std::pair<float, float> FreeBand() const;

    Handle<Node> _decoration;
    std::vector<Handle<Node>> _people;
    bool _peopleChosen = false;
};

/// On the story camera, made by the first panel that asks: the framing of `PanelFraming`, an effect on the camera's
/// framer that eases to what a panel asks in a frame, and back to nothing in a frame where none asks.
class PanelClearance final : public Component, public Vantrel::CameraGuy::IEffectSource {
public:
    /// The clearance of the main camera, made on it when none is there yet; none without a camera or a framer.
    static Handle<PanelClearance> Of(bool make);

    void Ask(Vec2 offset, float zoom);
    Vec2 Offset() const override { return _offset; }
    float Zoom() const override { return _zoom; }
    float Rotation() const override { return 0; }

private:
    void WhenEnabled() override;
    void WhenDisabled() override;
    void Update() override;

    Vec2 _offset{0};
    float _zoom = 1;
    std::optional<std::pair<Vec2, float>> _asked;
};

}
