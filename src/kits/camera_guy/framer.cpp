/*
 * Composes the camera's pose from weighted frames and lays passing effects on top. Sources come
 * and go through the add and remove methods; `LateUpdate` runs `Compose`, which takes off the
 * previous effect, applies the blended frames and puts on the new effect. `_currentEffect` links
 * one pass to the next by remembering what was put on. With no frame sources the underlying pose
 * stays as it is.
 */
#include "kits/camera_guy/framer.h"

#include "runtime/loop.h"

#include <cfloat>

namespace Vantrel::CameraGuy {

using namespace Pelagrin;

REGISTER_TYPE(Framer);
REGISTER_TYPE(FloatingCameraEffect);

namespace {

// The tolerance is relative, a millionth of the larger value. Against 0 only the tiny floor
// counts, so a weight of 0.0001 is not about 0.
bool AboutEqual(float a, float b) {
    return std::abs(a - b) < std::max(0.000001f * std::max(std::abs(a), std::abs(b)), 8 * FLT_MIN);
}

}

Frame Frame::From(const IFrameSource& source) {
    const float weight = source.Weight();
    return {source.Position() * weight, source.Size() * weight, source.Rotation() * weight, weight};
}

Frame Frame::FillWith(const Frame& other) const {
    if (Weight >= 1) {
        return *this;
    }
    const float open = 1 - Weight;
    return {Position + other.Position * open, Size + other.Size * open, Rotation + other.Rotation * open,
            Weight + open * other.Weight};
}

Frame Frame::Normalized() const {
    if (AboutEqual(Weight, 0) || AboutEqual(Weight, 1)) {
        return *this;
    }
    // The fields are weighted sums here. Weights 1 and 0.5 at x = 4 and x = 10 add up to 9, and 9
    // / 1.5 puts the mean at 6.
    return {Position / Weight, Size / Weight, Rotation / Weight, 1};
}

void Framer::WhenCreated() {
    _camera = GetComponent<Camera>();
    _zOffset = {0, 0, GetNode().Position().z};
    _startingFrame = CameraFrame();
}

Frame Framer::CameraFrame() const {
    if (!_camera) {
        return Frame::None();
    }
    // The first remainder is negative for negative angles, so a full turn is added and the
    // remainder taken again: -90 becomes 270.
    const float angle = std::fmod(std::fmod(GetNode().Angle(), 360.0f) + 360.0f, 360.0f);
    return {Vec2(GetNode().Position()), _camera->OrthographicSize, angle, 1};
}

Frame Framer::GetCurrentFrame() const {
    return CameraFrame();
}

void Framer::AddFrame(Ref<IFrameSource> source) {
    // Runs before the insertion, or a new frame with this same condition would remove itself. New
    // frames go to the front, so the list runs from newest to oldest.
    std::erase_if(_cameraFrames, [](const Ref<IFrameSource>& frame) {
        return frame->Removal() == RemoveCondition::WhenAddedOtherFrame;
    });
    _cameraFrames.insert(_cameraFrames.begin(), std::move(source));
}

void Framer::RemoveFrame(const IFrameSource& source) {
    if (const auto found =
            std::ranges::find_if(_cameraFrames, [&](const auto& frame) { return frame.Get() == &source; });
        found != _cameraFrames.end()) {
        _cameraFrames.erase(found);
    }
}

void Framer::AddEffect(Ref<IEffectSource> source) {
    _cameraEffects.push_back(std::move(source));
}

void Framer::RemoveEffect(const IEffectSource& source) {
    if (const auto found =
            std::ranges::find_if(_cameraEffects, [&](const auto& effect) { return effect.Get() == &source; });
        found != _cameraEffects.end()) {
        _cameraEffects.erase(found);
    }
}

void Framer::ResetCamera() {
    ApplyFrame(_startingFrame);
}

std::vector<Frame> Framer::GetFrames() const {
    std::vector<Frame> frames;
    for (const Ref<IFrameSource>& source : _cameraFrames) {
        frames.push_back(Frame::From(*source));
    }
    return frames;
}

void Framer::LateUpdate() {
    Compose();
}

void Framer::Compose() {
    // Has to come first, because the frames blend with the camera's own pose. With the last effect
    // still on, an offset of -1 would build up from pass to pass.
    RevertEffect();
    if (!_cameraFrames.empty()) {
        ApplyFrame(ComposeFrames());
    }
    ApplyEffect(ComposeEffects());
}

void Framer::RevertEffect() {
    Node& node = GetNode();
    node.SetPosition(node.Position() - Vec3(_currentEffect.Offset, 0));
    node.SetAngle(node.Angle() - _currentEffect.Rotation);
    if (_camera) {
        _camera->OrthographicSize *= _currentEffect.Zoom;
    }
    _currentEffect = Effect::None();
}

Frame Framer::ComposeFrames() {
    const auto dominating =
        std::ranges::find_if(_cameraFrames, [](const auto& source) { return source->IsDominating(); });
    if (dominating != _cameraFrames.end()) {
        // The others leave the list for good, not just for this pass. If several dominate, the
        // newest wins, as it stands first.
        _cameraFrames = {*dominating};
    }
    Frame sum;
    for (const Ref<IFrameSource>& source : _cameraFrames) {
        sum = sum + Frame::From(*source);
    }
    // The camera's present pose fills the open weight, so a steady partial weight closes in over
    // several passes: a frame at x = 10 with weight 0.5 moves a camera from 0 to 5, then to 7.5.
    if (sum.Weight < 1) {
        const float open = 1 - sum.Weight;
        const Frame camera = CameraFrame();
        sum = {sum.Position + camera.Position * open, sum.Size + camera.Size * open,
               sum.Rotation + camera.Rotation * open, sum.Weight + open * camera.Weight};
    }
    return sum.Normalized();
}

Effect Framer::ComposeEffects() const {
    Effect effect;
    for (const Ref<IEffectSource>& source : _cameraEffects) {
        effect = effect + Effect::From(*source);
    }
    return effect;
}

void Framer::ApplyFrame(const Frame& frame) {
    // Frames carry only x and y, so the depth read in `WhenCreated` is written back each time.
    GetNode().SetPosition(Vec3(frame.Position + Vec2(_zOffset), _zOffset.z));
    GetNode().SetAngle(frame.Rotation);
    if (_camera) {
        _camera->OrthographicSize = frame.Size;
    }
}

void Framer::ApplyEffect(const Effect& effect) {
    _currentEffect = effect;
    Node& node = GetNode();
    node.SetPosition(node.Position() + Vec3(effect.Offset, 0));
    node.SetAngle(node.Angle() + effect.Rotation);
    if (_camera && effect.Zoom != 0) {
        _camera->OrthographicSize /= effect.Zoom;
    }
}

void FloatingCameraEffect::WhenEnabled() {
    if (m_framer) {
        m_framer->AddEffect(Ref<IEffectSource>(this));
    }
}

void FloatingCameraEffect::WhenDisabled() {
    if (m_framer) {
        m_framer->RemoveEffect(*this);
    }
}

void FloatingCameraEffect::Update() {
    const auto time = static_cast<float>(FrameTime::Now());
    // The time is divided by `m_period` inside the sine, so a full swing takes 2 pi times that
    // value, and `m_offset` shifts the phase in radians.
    _offset = m_amplitude * std::sin(time / m_period + m_offset);
}

}
