#pragma once

#include "core/services/localization.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "game/features/progress_system/health_progress.h"
#include "game/screens/components/button_feedback.h"
#include "game/screens/components/status_bar/status_bar_counters.h"

namespace Pelagrin::Game::Screens::Components {

/// The hearts as they are now. `notify` is that of `GetHealthStatus`.
HealthViewModel MakeHealthViewModel(Borrowed<Features::ProgressSystem::IHealthProgress> progress, bool notify);

/// Shows the hearts and the time to the next, or what is left of unlimited hearts. Its owner feeds it every frame.
class HealthView final : public Component, public IHealthStatusBarView {
public:
    /// Raised at every update while the hearts are full.
    Event<> OnHeartsFullRefill;

    Handle<Node> HearthIcon() const override { return _hearthIcon; }
    HealthViewModel CurrentValue() const override { return MakeHealthViewModel(_healthProgress, true); }
    void UpdateHealthData(const HealthViewModel& model) override;
    void ImpactEffect() override;

private:
    void WhenEnabled() override;
    void WhenStarted() override;
    void WhenDisabled() override;

    void ShowUnlimited(TimeSpan timeLeft, int hearts);
    void ShowLimited(bool canBuyMore);
    void ShowTimer(TimeSpan timeToRestore, bool isFull);
    void SetTimerText(std::string text, bool upperCase);
    /// With no heart left, the empty heart stands in for the full one and its count.
    void ShowEmpty(bool empty);

    Handle<Image> _infinity;
    Handle<Node> _hearthIcon;
    /// The plus and the button may be absent.
    Handle<Image> _plusIcon;
    Handle<Button> _healthInfoPopupButton;
    Handle<Text> _timeReloadText;
    Handle<Text> _healthBalanceIndicate;
    /// May be absent.
    Handle<Node> _emptyHeart;

    Inject<Core::Services::ILocalization> _localization;
    Inject<Features::ProgressSystem::IHealthProgress> _healthProgress;
    ButtonFeedback _feedback;

    bool _displayFull = false;
    std::optional<int> _displayHealth;
    std::optional<TimeSpan> _displayTime;

    FIELDS(_infinity, _hearthIcon, _plusIcon, _healthInfoPopupButton, _timeReloadText, _healthBalanceIndicate,
           _emptyHeart);
};

}
