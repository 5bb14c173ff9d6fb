/*
 * Writes the countdown, and flies the start screen's clock and the added-time label along curves
 * of three points. Each flight is a tween from 0 to 1 whose callback asks Along for the place.
 * SuperTimerView shows its text and icon through Reveal, at the end of the clock's flight or in
 * OnStart.
 */
#include "puzzle/ui/timers/timer_view.h"

#include "engine/render/camera.h"
#include "engine/scene/template.h"
#include "engine/text/text.h"
#include "engine/tween/tween.h"
#include "puzzle/field/mahjong_root.h"
#include "puzzle/ui/timers/smooth_path.h"
#include "runtime/format.h"
#include "runtime/type_registry.h"

namespace Mahjong::UI {

REGISTER_TYPE(TimerView);
REGISTER_TYPE(SuperTimerView);
REGISTER_TYPE(AddTimeView);

namespace {

constexpr float ClockTilt = 20;

// Path clamps the progress, so an easing curve that overshoots 1 cannot lead past the last point.
Vec2 Along(const std::array<Vec2, 3>& points, float t) {
    return SmoothPath(SmoothPath::InterpolationType::CatmullRom).Path(points, t);
}

}

void TimerView::SetTime(float seconds) {
    // 65.9 reads 1:05, and a time below zero stays at 0:00.
    const int whole = std::max(0, FloorToInt(seconds));
    _text->SetText(Format("{0}:{1:D2}", whole / 60, whole % 60));
}

Vec3 TimerView::GetTimerViewPosition() const {
    return _root->Camera()->ScreenToWorld(ScreenPointOf(_text->GetNode()));
}

void SuperTimerView::PlayEffect(CancellationToken ct) {
    if (_pulse.IsDone() && _text)
        _pulse = Tweens::PunchScale(_text->GetNode(), Vec3(_scalePower), _scaleTime, 0).SetEase(_scaleCurve).Wait(ct);
}

Task<> SuperTimerView::AnimateStartLevel(Handle<Node> from) {
    // Keeping the world place avoids a jump. This has to come before MoveAlarm, which reads the
    // clock's local position as one in this node's space.
    from->SetParent(GetNode(), Keep::World);
    // The size and the tilt are not awaited: they last as long as the move, and the move is what
    // the code waits for.
    Tweens::SizeDelta(from, _timerIcon->Size(), _moveDuration).SetEase(_flyScaleCurve);
    Tweens::Rotate(from, ClockTilt, _moveDuration).SetEase(Ease::Linear);
    co_await MoveAlarm(from);
    // The view can be destroyed during the flight, and its members must not be touched after that.
    if (IsDestroyed())
        co_return;
    from->Destroy();
    Reveal();
}

Task<> SuperTimerView::MoveAlarm(Handle<Node> target) {
    const Vec2 start = target->LocalPosition();
    const Vec2 end = GetNode().WorldToLocal(_timerIcon->Position());
    // The midpoint is pushed sideways: from (0, 0) to (100, 200) with an _offset of 40 it is (90,
    // 100).
    const std::array<Vec2, 3> points{start, (start + end) / 2.f + Vec2(_offset, 0), end};
    const auto place = [target, points](float progress) { target->SetLocalPosition(Along(points, progress)); };
    return Tweens::Value(target, 0.f, 1.f, _moveDuration, place).SetEase(_flyPositionCurve).Wait();
}

void SuperTimerView::Reveal() {
    _text->GetNode().SetActive(true);
    _timerIcon->SetActive(true);
}

Task<> AddTimeView::Play(float addTime, Vec3 startPosition, Vec3 endPosition, CancellationToken ct) {
    const std::array<Vec2, 3> points{startPosition, Vec2(endPosition) / 2.f - Vec2(_bezierOffset, 0), endPosition};
    const auto place = [this, points](float time) {
        // The tween itself is linear. Two curves in a row shape the progress along the way, while
        // the scale follows the plain time.
        GetNode().SetPosition(Along(points, _flySpeedCurve.Evaluate(_pathFixed.Evaluate(time))));
        _view->SetLocalScale(_scaleCurvePos.Evaluate(time));
    };
    place(0);
    co_await Tweens::Value(this, 0.f, 1.f, _flyDuration, place).SetEase(Ease::Linear).Wait(ct);
    Dispose();
}

}
