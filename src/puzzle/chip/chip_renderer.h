#pragma once

#include "core/pools/reset.h"
#include "engine/render/sprite_renderer.h"
#include "puzzle/chip/chip.h"

namespace Pelagrin::Core::SoundSystem {
class IMechanicsSoundService;
}

namespace Mahjong::Chip {

class ChipFaceAnimated;

/// Draws a tile: its sorting order, its covered colour, its face, and whether it shows above a tutorial's dimming.
/// Everything under the tile, blockers included, gets the tile's sorting order and draws in hierarchy order.
class ChipRenderer : public Component, public Core::PoolSystem::IReset {
public:
    static constexpr int DefaultLayerID = 8;
    static constexpr int OverlayLayerID = 9;

    Event<int> OnLayerChanged;
    Event<bool> OnOverlapChanged;
    Event<bool> OnFieldChanged;
    Event<int> OnRenderingChanged;

    /// The sorting order last applied.
    int Layer() const { return _layer; }
    void SetLayer(int layer);
    /// Does not remember the order or announce it.
    void ApplyLayer(int layer);

    void ChangeType(const Ref<ChipTypeSO>& type);
    void SetFaceImage(const Sprite& sprite);
    void ChangeFaceMaterial(const Material& material) { _faceImage->Material = material; }
    SpriteRenderer& FaceSpriteRenderer() const { return *_faceImage; }
    void MakeClear();
    void AssignedFaceColor(Color color) { _faceImage->Color = color; }
    void MakeDefaultFaceColor() { AssignedFaceColor(Color::White); }
    /// Shrinks the blank tile away under its face.
    void HideBack(float time, float delayTime);
    void UniqueSkeletonDestroyAnimation(int serialNumberOfDestroy, bool addDestroyDelay);
    /// Destroys the animated face.
    void DestroyAnimation();

    /// The covered state last shown by the automatic colouring.
    bool Overlap() const { return _overlap; }
    Color CurrentColor() const { return _currentColor; }
    void SetColor(Color color);
    void SetOverlap(bool state);
    void SetSelfOverlap();
    /// Turns the automatic colouring off until `RemoveForceOverlap`.
    void SetForceOverlap(bool state, Color color);
    void RemoveForceOverlap(bool state);
    void ColorTransition(Color target, float colorSpeedTransition);

    void MakeOverlayRendering() { ChangeRenderLayer(OverlayLayerID); }
    void MakeDefaultRendering() { ChangeRenderLayer(DefaultLayerID); }
    void ChangeRenderLayer(int layerID);

    // The level tools' looks: each shows the blank tile and its face in one colour, at once, without a fade.
    void SetEditorOverlap() { SetEditorColor(_editorOverlap); }
    void SetEditorDefault() { SetEditorColor(_defaultColor); }
    /// A tile of a layer that is not being edited.
    void SetEditorNonActiveLayer() { SetEditorColor(_overlapColor); }
    void SetEditorActiveLayer() { SetEditorColor(_selectedLayer); }
    void SetEditorTransparency() { SetEditorColor(_transparencyColor); }
    void SetColorEditor(Color color) { SetEditorColor(color); }
    void SetEditorInvisible() { ToggleVisibilityEditor(false); }
    void ToggleVisibilityEditor(bool value);
    /// Shows the type's picture on the face, when both are there; an animated face is never made.
    void SetEditorType(const Ref<ChipTypeSO>& type);

    int Order() const override { return 100; }
    void ResetState() override;

private:
    struct Fade {
        Color Target;
        float Speed = 0;
        int64_t LastStep = 0;
    };

    void WhenCreated() override;
    void WhenDisabled() override { _fade.reset(); }
    void Update() override;
    void SetFaceSkeletonObject(const ChipTypeSO& chipConfig);
    void StepFade();
    void SetEditorColor(Color color);

    Handle<SpriteRenderer> _chipChamfer;
    Handle<SpriteRenderer> _chipFace;
    Handle<SpriteRenderer> _faceImage;
    Handle<Node> _faceRoot;
    Color _overlapColor;
    Color _defaultColor;
    /// The level tools' covered tile, the tiles of the layer being edited, and a tile seen through.
    Color _editorOverlap;
    Color _selectedLayer;
    Color _transparencyColor;
    FIELDS(_chipChamfer, _chipFace, _faceImage, _faceRoot, _overlapColor, _defaultColor, _editorOverlap, _selectedLayer,
           _transparencyColor);

    InjectLazy<Core::SoundSystem::IMechanicsSoundService> _soundService;
    Handle<ChipFaceAnimated> _chipFaceAnimated;
    std::optional<Fade> _fade;
    Color _currentColor;
    int _layer = 0;
    bool _overlap = false;
    bool _overlapDisabled = false;
};

}
