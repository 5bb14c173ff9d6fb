/*
 * Animates single grass pieces: taps swell or rock them, the opening's end stirs leaves and grows
 * flowers, and breaking hands them to the debris to fade or fall. Tap answers and growth share
 * `_motion`, so a tap is ignored while either runs, and `_cts` cuts them short on a break.
 */
#include "puzzle/mechanics/grass/grass_pieces.h"

#include "engine/tween/tween.h"
#include "puzzle/mechanics/views/over_time.h"

namespace Mahjong::Mechanics {

REGISTER_TYPE(BigPartView);
REGISTER_TYPE(FadePartView);
REGISTER_TYPE(FlowerView);
REGISTER_TYPE(SmallLeaf);

void LeafBase::Tap() {
    if (_motion.IsDone())
        _motion = AnswerTap();
}

void LeafBase::Play(EffectTypes effect) {
    if (effect == EffectTypes::OpeningEnd)
        Stir();
}

Task<> LeafBase::Stir() {
    co_await Delay(RandomIn(0, 0.3f), DestroyToken());
    Tap();
}

Task<> LeafBase::Swell(const AnimSetting& setting, Vec3 axes) {
    // A value of 0.2 where the curve reads 1 gives a scale of 1.2 on a chosen axis. The setting is
    // copied, as the task outlives this call.
    return OverTime(this, setting.Time, _cts.Token(),
                    [=, this](float share) { GetNode().SetLocalScale(Vec3(1) + axes * setting.At(share)); });
}

Task<> LeafBase::Rock(AnimSetting setting) {
    // Offsets count from this angle, so 30 with an offset of 5 gives 35.
    const float start = GetNode().LocalAngle();
    if (co_await OverTime(this, setting.Time, _cts.Token(),
                          [=, this](float share) { GetNode().SetLocalAngle(start + setting.At(share)); }))
        GetNode().SetLocalAngle(start);
}

Task<> LeafBase::FadeAway(AnimSetting setting) {
    // Stops swelling and rocking before the piece leaves its tile.
    _cts.Cancel();
    _debris->Adopt(GetNode());
    const Handle<SpriteRenderer> sprite = GetComponentInChildren<SpriteRenderer>();
    co_await Tweens::Fade(sprite, 0, setting.Time).SetEase(setting.Curve);
    GetNode().Destroy();
}

void LeafBase::FallAway(const GravitySetting& setting) {
    _cts.Cancel();
    PhysicsBody fall(&GetNode());
    fall.WithGravity(setting.Gravity).WithAngular(RandomIn(-setting.Angular, setting.Angular));
    fall.WithVelocity(Normalized(setting.Direction) * setting.Power).Delayed(setting.Delay);
    _debris->Drop(&GetNode(), fall, setting.Time, setting.Scale);
}

void FlowerView::Play(EffectTypes effect) {
    if (effect == EffectTypes::OpeningEnd)
        _motion = Grow();
}

Task<> FlowerView::Grow() {
    const CancellationToken ct = CancellationSource(_cts.Token(), DestroyToken()).Token();
    co_await Delay(RandomIn(0.1f, 0.2f), ct);
    GetNode().SetActive(true);
    // Follows activation at once, so the flower is not seen at full size during the next wait.
    GetNode().SetLocalScale(0);
    co_await Delay(RandomIn(0, 0.15f), ct);
    co_await Tweens::Scale(GetNode(), 1.f, showSettings.Time).SetEase(showSettings.Curve).Wait(ct);
}

}
