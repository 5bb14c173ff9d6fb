/*
 * Animates a mailbox generator. The opening marks it busy and then sends the conveyor's tile out;
 * later, deliveries and blocked taps swing the door and punch the body, and a shuffle takes the
 * tile in or sends it out. Showing, hiding and delivering share MoveChip. The counter works from
 * `_currantCount`, which a shuffle reads but leaves unchanged.
 */
#include "puzzle/mechanics/generator/mail_blocker_view.h"

namespace Mahjong::Mechanics {

REGISTER_TYPE(MiniDoorView);
REGISTER_TYPE(MailBlockerView);

void MiniDoorView::PlayOpen() {
    _swing.Kill();
    _swing = Sequence(this);
    // The move and the scale of each half run together, and closing waits for opening: with times
    // of 0.2 and 0.3 the swing takes 0.5 seconds.
    _swing.Append(Tweens::LocalMove(_bone, _openPoint->LocalPosition(), _openTime).SetEase(_openCurve))
        .Join(Tweens::Scale(_bone, _openScale, _openTime).SetEase(_openCurve))
        .Append(Tweens::LocalMove(_bone, _closePoint->LocalPosition(), _closeTime).SetEase(_closeCurve))
        .Join(Tweens::Scale(_bone, _closeScale, _closeTime).SetEase(_closeCurve));
}

void MailBlockerView::Initialize(const ChipList& targets, const Handle<IChip>& conveyor) {
    GeneratorViewBase::Initialize(targets, conveyor);
    // The tile is still inside, so an initial count of 5 shows as 6 at first.
    _currantCount = _initialCount + 1;
    SetCounter(_counter, _counterText, _currantCount);
    _views.emplace_back(New<TextView>(_counterText, overlapTint, OverlapTime));
    UpdateLayer(_maxLayer);
}

void MailBlockerView::Play(EffectTypes effect) {
    if (effect == EffectTypes::OpeningStart)
        _busy = true;
    else if (effect == EffectTypes::OpeningEnd)
        PlayStart();
}

Task<> MailBlockerView::PlayStart() {
    // Clears the flag on each way out, including the early return, or Busy would stay true.
    const Finally shown([this] { _busy = false; });
    co_await Delay(RandomIn(0, 0.2f), Ct());
    if (_disposed)
        co_return;
    ShowChip();
    PlaySound(BlockersSoundType::MailSpawn);
    VibrateLight();
    if (!IsOverlapped(_conveyorChip))
        UpdateCounter(_initialCount);
    // ShowChip is not awaited, so this wait keeps the view busy after the tile has set out.
    co_await Delay(SHOW_TIME_MAX, Ct());
}

Task<> MailBlockerView::MoveChip(Handle<IChip> chip, Vec2 position, const Curve& curve) {
    return ChipTrip::Run({_moveDelay, _moveTime, curve}, std::move(chip), position, Ct());
}

void MailBlockerView::ShowChip() {
    RideOnStack(false);
    BringOut([this](Handle<IChip> chip) { return MoveChip(chip, _conveyorPosition, _moveCurve); });
}

Task<> MailBlockerView::HideChip() {
    const Handle<IChip> chip = _conveyorChip;
    co_await MoveChip(chip, GetNode().Position(), _hideCurve);
    // During the trip the tile may have left the field or the view may have been disposed; then
    // the root stays as it is.
    if (IsOnField(chip) && !_disposed)
        chip->Root().SetActive(false);
}

void MailBlockerView::ShuffleEffect(bool state) {
    RideOnStack(!state);
    if (IsNull(_conveyorChip))
        return;
    // With a count of 5, the tile coming out shows 5 and going in shows 6.
    AnimateCounter(state ? _currantCount : _currantCount + 1, _counterBase);
    if (state)
        ShowChip();
    else
        HideChip();
    PlaySound(BlockersSoundType::MailSpawn);
    VibrateLight();
}

Task<> MailBlockerView::Deliver(Handle<IChip> chip) {
    PlayAnimations();
    CreateParticle(_moveParticle, *_moveParticlePoint, _maxLayer);
    PlaySound(BlockersSoundType::MailDamage);
    VibrateLight();
    return MoveChip(std::move(chip), _conveyorPosition, _moveCurve);
}

void MailBlockerView::PlayAnimations() {
    _doorView->PlayOpen();
    _punch.Kill();
    // A killed punch can leave the view off its rest pose, and the next would start from there.
    _view->SetLocalScale(1);
    _view->SetLocalPosition(Vec3(0));
    _punch = Sequence(this);
    _punch.Append(Tweens::PunchScale(_view, Vec3(_scalePunch), _animationTime, 0).SetEase(_scaleCurve))
        .Join(Tweens::PunchPosition(_view, {0, _movePunch, 0}, _animationTime, 0).SetEase(_movePunchCurve));
}

void MailBlockerView::UpdateCounter(int count) {
    _currantCount = count;
    // Counts of 3, 2 and 0 play first, base and last; zero leaves `_counterPlayed` alone.
    if (count == 0)
        AnimateCounter(count, _counterLast);
    else
        AnimateCounter(count, std::exchange(_counterPlayed, true) ? _counterBase : _counterFirst);
}

void MailBlockerView::BlockedAnimation(Handle<IChip> chip) {
    BlockerViewBase::BlockedAnimation(chip);
    PlayAnimations();
    UpdateCounter(_currantCount);
}

Task<> MailBlockerView::BreakApart() {
    PlaySound(BlockersSoundType::MailDestroy);
    VibrateDouble();
    co_await Delay(_demolishDelay, Ct());
    CreateParticle(_gearsTrail, *_boomParticlePoint, _maxLayer + 1);
    co_await Demolish(_maxLayer + 1);
}

}
