/*
 * Draws the hearts counter from a model that is handed in again and again, in one of two modes:
 * counted hearts with a timer to the next one, or an infinity sign with the time left. Count and
 * counted-mode timer are remembered, so their texts are rewritten only on a change. The mode is
 * applied first, and the empty heart, count and timer are laid over it.
 */
#include "game/screens/components/status_bar/health_view.h"

#include "core/utilities/localization_utility.h"
#include "engine/ui/graphic.h"
#include "game/screens/components/status_bar/counter_bounce.h"
#include "runtime/format.h"

namespace Pelagrin::Game::Screens::Components {

using namespace Features::ProgressSystem;

// The model's FreePeriod takes OutOfFreePeriod, so true there means that hearts are counted and
// false that they are unlimited.
HealthViewModel MakeHealthViewModel(Borrowed<IHealthProgress> progress, bool notify) {
    const HealthStatus status = progress->GetHealthStatus(notify);
    return {status.Hearts, status.OutOfFreePeriod, status.TimeToNextHeart, status.FreeTimeLeft,
            progress->HealthIsFull()};
}

void HealthView::WhenEnabled() {
    if (!_healthInfoPopupButton)
        return;
    _healthInfoPopupButton->OnClick.Subscribe(this, [this] {
        _feedback.Tap();
        OnClick.Invoke();
    });
}

// Sets only the mode for counted hearts; their number and timer arrive with the first update.
void HealthView::WhenStarted() {
    const HealthStatus status = _healthProgress->GetHealthStatus(true);
    if (status.OutOfFreePeriod)
        ShowLimited(status.Hearts < Health::MAX_HEALTH);
    else
        ShowUnlimited(status.FreeTimeLeft, status.Hearts);
}

void HealthView::WhenDisabled() {
    if (_healthInfoPopupButton)
        _healthInfoPopupButton->OnClick.Clear();
}

void HealthView::UpdateHealthData(const HealthViewModel& model) {
    if (!model.FreePeriod) {
        ShowUnlimited(model.FreePeriodTime, model.HealthCount);
        return;
    }
    ShowLimited(!model.IsFull);
    // Must follow ShowLimited, which switches the count on; with no hearts this switches it off
    // again.
    ShowEmpty(model.HealthCount < 1);
    if (model.IsFull)
        OnHeartsFullRefill.Invoke();
    // The remembered count starts out empty and so differs from any number, which makes the first
    // update write the text.
    if (std::exchange(_displayHealth, model.HealthCount) != model.HealthCount)
        _healthBalanceIndicate->SetText(std::to_string(model.HealthCount));
    if (_displayTime != model.TimeToRestore || _displayFull != model.IsFull)
        ShowTimer(model.TimeToRestore, model.IsFull);
}

void HealthView::ImpactEffect() {
    _feedback.Vibrate();
    Bounce(GetNode());
}

void HealthView::ShowUnlimited(TimeSpan timeLeft, int hearts) {
    // Makes the first counted update with full hearts differ from what is remembered, so the timer
    // text left from this mode is replaced.
    _displayFull = false;
    SetTimerText(Core::Utilities::LocalizationUtility::GetNormalizedTimer(timeLeft, _localization), false);
    ShowEmpty(false);
    _infinity->GetNode().SetActive(true);
    _healthBalanceIndicate->GetNode().SetActive(false);
    // Hearts are topped up during the free period, so the player comes out of it with a full set.
    if (hearts < Health::MAX_HEALTH)
        _healthProgress->MakeFull(Core::Data::HeartsRestoreType::AutomaticRecovery);
    if (_plusIcon)
        _plusIcon->GetNode().SetActive(false);
}

void HealthView::ShowLimited(bool canBuyMore) {
    _infinity->GetNode().SetActive(false);
    _healthBalanceIndicate->GetNode().SetActive(true);
    if (_plusIcon)
        _plusIcon->GetNode().SetActive(canBuyMore);
}

void HealthView::ShowEmpty(bool empty) {
    if (!_emptyHeart)
        return;
    _emptyHeart->SetActive(empty);
    if (const Handle<Image> full = _hearthIcon->GetComponent<Image>())
        full->SetEnabled(!empty);
    if (empty)
        _healthBalanceIndicate->GetNode().SetActive(false);
}

void HealthView::ShowTimer(TimeSpan timeToRestore, bool isFull) {
    _displayTime = timeToRestore;
    _displayFull = isFull;
    if (isFull)
        SetTimerText(_localization->Localize("ui/text/22"), true);
    else
        SetTimerText(Format("{0}:{1:D2}", timeToRestore.Minutes(), timeToRestore.Seconds()), false);
}

void HealthView::SetTimerText(std::string text, bool upperCase) {
    _timeReloadText->UpperCase = upperCase;
    _timeReloadText->LowerCase = !upperCase;
    _timeReloadText->SetText(std::move(text));
}

REGISTER_TYPE(HealthView);

}
