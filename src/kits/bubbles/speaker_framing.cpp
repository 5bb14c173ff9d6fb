#include "kits/bubbles/speaker_framing.h"

#include "engine/render/camera.h"
#include "kits/bubbles/speech_view.h"
#include "kits/camera_guy/framer.h"
#include "runtime/loop.h"

#include <cmath>

namespace Pelagrin::Game::Components::Bubbles {

namespace {

/// How quickly the camera closes on the pan it is asked for: nine tenths of the way while a bubble grows.
constexpr float PanRate = 11;

}

void SpeakerFraming::WhenCreated() {
    _view = GetComponent<SpeechView>();
}

void SpeakerFraming::LateUpdate() {
    const Handle<Camera> camera = Camera::Main();
    if (!_view || !_view->Speaker() || !camera)
        return;
    const Handle<SpeakerPan> pan = SpeakerPan::Of(true);
    if (!pan)
        return;
    // From the bubble's first frame, while it still waits unseen or grows: at its largest, as it swells past its size,
    // it would slide by this much more than its tail can follow to stay on the screen, so the speaker must come in by
    // as much again as the camera has panned already, and a margin more.
    if (const float slide = _view->SlideAtFullSize(SpeechView::LargestScale); std::abs(slide) > 0.5f) {
        const Vec3 head = _view->Speaker()->Head();
        const float pixelsPerUnit = camera->WorldToScreen(head + Vec3(1, 0, 0)).x - camera->WorldToScreen(head).x;
        if (pixelsPerUnit > 0.001f)
            _pan = pan->Offset().x + (slide + std::copysign(m_margin, slide)) / pixelsPerUnit;
    }
    if (_pan != 0)
        pan->Ask(_pan);
}

bool SpeakerFraming::CanPan() {
    const Handle<Camera> camera = Camera::Main();
    return camera && camera->GetComponent<Vantrel::CameraGuy::Framer>();
}

Handle<SpeakerPan> SpeakerPan::Of(bool make) {
    const Handle<Camera> camera = Camera::Main();
    if (!camera)
        return nullptr;
    if (const Handle<SpeakerPan> pan = camera->GetComponent<SpeakerPan>())
        return pan;
    if (!make || !camera->GetComponent<Vantrel::CameraGuy::Framer>())
        return nullptr;
    return camera->GetNode().AddComponent<SpeakerPan>();
}

void SpeakerPan::Ask(float pan) {
    // The newest bubble speaks last: it has the camera.
    _asked = pan;
}

void SpeakerPan::WhenEnabled() {
    if (const auto framer = GetComponent<Vantrel::CameraGuy::Framer>())
        framer->AddEffect(Ref<IEffectSource>(this));
}

void SpeakerPan::WhenDisabled() {
    if (const auto framer = GetComponent<Vantrel::CameraGuy::Framer>())
        framer->RemoveEffect(*this);
}

void SpeakerPan::Update() {
    const float target = _asked.value_or(0);
    _asked.reset();
    const float step = 1 - std::exp(-PanRate * FrameTime::Delta());
    _offset += (target - _offset) * step;
    if (std::abs(_offset) < 0.0005f && target == 0)
        _offset = 0;
}

REGISTER_TYPE(SpeakerFraming);

}
