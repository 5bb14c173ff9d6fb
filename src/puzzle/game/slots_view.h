/*
 * Declares the tray component, whose layout derives from a single number, the slots in use.
 * Initialize has to run before any resize, because it records the start positions that the layout
 * is measured from; WhenInjected sees to that.
 */
#pragma once

#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween.h"
#include "puzzle/game/slots.h"

namespace Mahjong::Game {

/// The tray. Its extra slots wait off to the right, and it stays centred as it grows.
class SlotsView : public Component, public ISlotsView {
public:
    // Negative below DEFAULT: six slots give -1, which makes the tray one chip narrower and shows
    // no plus.
    int ExtraSlot() const { return _slotCount - DEFAULT; }

    const SlotPoints& Points() const override { return _slots; }
    // Ignored, because the points are this component's own nodes.
    void SetPoints(const SlotPoints& points) override {}
    int Count() const override { return _slotCount; }
    void Initialize(int count) override;
    void AddSlot() override;
    void RemoveSlot() override;
    Vec2 GetSlotsUpLeftBound() const override;

private:
    void WhenInjected() override { Initialize(DEFAULT); }
    void Resize(int count);
    void PlacePoints();
    float Width() const { return _initialSize + _chipWidth * static_cast<float>(ExtraSlot()); }
    void SetWidth(float width);

    float _addTime = 0;
    Curve _addCurve;
    float _scaleTime = 0;
    float _scalePunch = 0;
    int _scaleVibration = 0;
    Curve _scaleCurve;
    /// The tray's width with seven slots.
    float _initialSize = 0;
    float _chipWidth = 0;
    float _chipHeight = 0;
    // Added to the x position of the slots that are not in use.
    float _extraOffset = 0;
    Handle<Node> _view;
    Handle<Node> _holder;
    SlotPoints _slots;
    // The first ExtraSlot() of these are shown, so two with nine slots in use.
    std::vector<Handle<Node>> _pluses;
    std::vector<Handle<SpriteRenderer>> _sprites;
    FIELDS(_addTime, _addCurve, _scaleTime, _scalePunch, _scaleVibration, _scaleCurve, _initialSize, _chipWidth,
           _chipHeight, _extraOffset, _view, _holder, _slots, _pluses, _sprites);

    // Matches _slots index by index, so _slots must not grow after the first Initialize.
    std::vector<Vec3> _startPoints;
    Vec3 _holderStart;
    int _slotCount = DEFAULT;
    Tween _resize;
};

}
