/*
 * Keeps the tray's slots, plus signs and sprites in step with the number of slots in use.
 * Initialize sets a size at once, while AddSlot and RemoveSlot go through Resize, which moves the
 * nodes immediately and lets the sprite width follow in a tween.
 */
#include "puzzle/game/slots_view.h"

#include "engine/render/camera.h"

namespace Mahjong::Game {

REGISTER_TYPE(SlotsView);

void SlotsView::Initialize(int count) {
    // Read just once, because PlacePoints moves these nodes and a second reading would take
    // shifted positions for the start.
    if (_startPoints.empty()) {
        for (const Handle<Node>& slot : _slots)
            _startPoints.push_back(slot->LocalPosition());
        _holderStart = _holder->LocalPosition();
    }
    _resize.Kill();
    Tweens::KillAll(_view);
    _view->SetLocalScale(1);

    _slotCount = count;
    SetWidth(Width());
    PlacePoints();
}

void SlotsView::AddSlot() {
    Resize(_slotCount + 1);
    Tweens::CompleteAll(_view);
    Tweens::PunchScale(_view, Vec3(_scalePunch), _scaleTime, _scaleVibration).SetEase(_scaleCurve);
}

void SlotsView::RemoveSlot() {
    Resize(_slotCount - 1);
}

void SlotsView::Resize(int count) {
    // Read before the count changes, since Width() derives from it.
    const float from = Width();
    _slotCount = count;
    PlacePoints();
    _resize.Kill();
    _resize = Tweens::Value(this, from, Width(), _addTime, [this](float width) { SetWidth(width); }).SetEase(_addCurve);
}

void SlotsView::PlacePoints() {
    for (int i = 0; i < std::ssize(_slots); ++i)
        _slots[i]->SetLocalPosition(_startPoints[i] + Vec3(i < _slotCount ? 0 : _extraOffset, 0, 0));
    for (int i = 0; i < std::ssize(_pluses); ++i)
        _pluses[i]->SetActive(i < ExtraSlot());
    // With an _initialSize of 700 and a _chipWidth of 100, nine slots are 900 wide, so the holder
    // moves 100 to the left.
    _holder->SetLocalPosition(_holderStart - Vec3((Width() - _initialSize) / 2, 0, 0));
}

void SlotsView::SetWidth(float width) {
    for (const Handle<SpriteRenderer>& sprite : _sprites)
        sprite->Size = Vec2(width, _chipHeight);
}

Vec2 SlotsView::GetSlotsUpLeftBound() const {
    const Rect bounds = _sprites.front()->WorldBounds();
    return WorldToScreen(GetNode(), {bounds.Min().x, bounds.Max().y, 0});
}

}
