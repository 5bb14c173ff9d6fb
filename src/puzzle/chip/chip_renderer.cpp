/*
 * Draws a tile: its body, its flat or animated face, its sorting order and the tint that shows
 * cover. ChipManager sends changes in, and the renderer applies them and raises its own events for
 * the animated face. Tints fade over several frames in Update, and each step goes through
 * SetColor, which keeps body and face alike. ResetState undoes what a stage did to the look.
 */
#include "puzzle/chip/chip_renderer.h"

#include "core/sound/sound_service.h"
#include "engine/tween/tween.h"
#include "puzzle/api/chip_types.h"
#include "puzzle/chip/chip_face.h"

namespace Mahjong::Chip {

namespace {

constexpr float FadeSpeed = 5;

// Compares squared distance, so the limit is 0.00001 in colour: one channel off by 0.001 gives
// 0.000001 and still counts as different.
bool LookAlike(Color a, Color b) {
    const Color d = a - b;
    return d.R * d.R + d.G * d.G + d.B * d.B + d.A * d.A < 1e-10f;
}

}

REGISTER_TYPE(ChipRenderer);

void ChipRenderer::WhenCreated() {
    SetColor(_defaultColor);
}

void ChipRenderer::SetLayer(int layer) {
    _layer = layer;
    ApplyLayer(layer);
    OnLayerChanged.Invoke(layer);
}

void ChipRenderer::ApplyLayer(int layer) {
    for (const Handle<Renderer>& renderer : GetComponentsInChildren<Renderer>())
        renderer->SortingOrder = layer;
}

void ChipRenderer::ChangeType(const Ref<ChipTypeSO>& type) {
    if (!type)
        return;
    // The sprite goes first: SetFaceImage switches the flat image on, and an animated face with
    // hideDefaultSprite must be able to switch it off again.
    if (type->sprite)
        SetFaceImage(type->sprite);
    if (type->skeletonFaceObject)
        SetFaceSkeletonObject(*type);
}

void ChipRenderer::SetFaceImage(const Sprite& sprite) {
    _faceImage->SetEnabled(true);
    _faceImage->Sprite = sprite;
}

void ChipRenderer::SetFaceSkeletonObject(const ChipTypeSO& chipConfig) {
    DestroyAnimation();
    if (chipConfig.hideDefaultSprite)
        _faceImage->SetEnabled(false);
    const Handle<Node> face = chipConfig.skeletonFaceObject.Instantiate(_faceRoot);
    face->SetLayerRecursively(_faceRoot->Layer);
    _chipFaceAnimated = face->GetComponent<ChipFaceAnimated>();
    if (!_chipFaceAnimated)
        return;
    _chipFaceAnimated->Initialize(*this, _soundService);
    // A new face starts with its prefab's look, so it takes the tile's present order and tint,
    // even in the middle of a fade.
    ApplyLayer(_layer);
    SetColor(_currentColor);
}

void ChipRenderer::MakeClear() {
    _faceImage->Color = Color::Clear;
    _faceImage->Sprite = {};
}

void ChipRenderer::HideBack(float time, float delayTime) {
    for (const Handle<SpriteRenderer>& part : {_chipChamfer, _chipFace})
        Tweens::Scale(part->GetNode(), 0.f, time).SetDelay(delayTime);
}

void ChipRenderer::UniqueSkeletonDestroyAnimation(int serialNumberOfDestroy, bool addDestroyDelay) {
    if (_chipFaceAnimated)
        _chipFaceAnimated->Destroy(serialNumberOfDestroy, addDestroyDelay);
}

void ChipRenderer::DestroyAnimation() {
    if (const auto face = std::exchange(_chipFaceAnimated, nullptr))
        face->GetNode().Destroy();
}

void ChipRenderer::SetColor(Color color) {
    _currentColor = _chipChamfer->Color = _chipFace->Color = _faceImage->Color = color;
    if (_chipFaceAnimated)
        _chipFaceAnimated->SetColor(color);
}

// While a forced tint holds, the call is dropped and not stored.
void ChipRenderer::SetOverlap(bool state) {
    if (_overlapDisabled)
        return;
    _overlap = state;
    SetSelfOverlap();
    OnOverlapChanged.Invoke(state);
}

void ChipRenderer::SetSelfOverlap() {
    if (!_overlapDisabled)
        ColorTransition(_overlap ? _overlapColor : _defaultColor, FadeSpeed);
}

void ChipRenderer::SetForceOverlap(bool state, Color color) {
    _overlapDisabled = true;
    ColorTransition(state ? color : _defaultColor, FadeSpeed);
}

// The caller passes the present cover, since changes made during the forced tint were not recorded
// here.
void ChipRenderer::RemoveForceOverlap(bool state) {
    _overlapDisabled = false;
    SetOverlap(state);
}

void ChipRenderer::ColorTransition(Color target, float colorSpeedTransition) {
    if (!GetNode().IsActive())
        return;
    _fade = {target, colorSpeedTransition};
    // The first step is taken at once; LastStep keeps Update from taking another in the same
    // frame.
    StepFade();
}

void ChipRenderer::Update() {
    if (_fade && _fade->LastStep != FrameTime::FrameCount())
        StepFade();
}

void ChipRenderer::StepFade() {
    if (LookAlike(_currentColor, _fade->Target)) {
        _fade.reset();
        return;
    }
    _fade->LastStep = FrameTime::FrameCount();
    // Eases out by the frame's length: at speed 5 and 0.02 seconds, rest is 0.9 and the colour
    // goes 1 - 0.81 = 0.19 of the way. From 0.2 seconds on, rest is 0 and the target is reached in
    // one step.
    const float rest = 1 - Clamp01(_fade->Speed * FrameTime::Delta());
    SetColor(Lerp(_currentColor, _fade->Target, 1 - rest * rest));
}

void ChipRenderer::ChangeRenderLayer(int layerID) {
    GetNode().SetLayerRecursively(layerID);
    // The root keeps taking taps through the field's camera.
    GetNode().Layer = DefaultLayerID;
    OnRenderingChanged.Invoke(layerID);
}

void ChipRenderer::ResetState() {
    for (EventBase* event :
         std::initializer_list<EventBase*>{&OnLayerChanged, &OnOverlapChanged, &OnFieldChanged, &OnRenderingChanged})
        event->Clear();
    _chipFaceAnimated = nullptr;
    // Goes through the children because a face without a ChipFaceAnimated is not held in the field
    // above.
    for (const Ref<Node>& face : _faceRoot->Children())
        face->Destroy();

    _overlap = _overlapDisabled = false;
    _faceImage->SetEnabled(true);
    _faceImage->Material = {};
    SetColor(_defaultColor);
    for (const Handle<SpriteRenderer>& part : {_chipChamfer, _chipFace}) {
        // A shrinking begun by HideBack would otherwise run on and undo the scale set next.
        Tweens::KillAll(part->GetNode());
        part->GetNode().SetLocalScale(1);
    }
    MakeDefaultRendering();
}

}
