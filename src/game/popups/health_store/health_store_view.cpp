/*
 * Draws the heart refill panel in one of its states: hearts missing, hearts full, or hearts
 * unlimited for a time. WhenShown() fills in the price and the advertisement, UpdateView() picks
 * the state, and in the last two states WithdrawOffers() removes both ways to get hearts and sets
 * the spacing anew. If the hearts fill up while the panel is open, the health view's event moves
 * it to the full state.
 */
#include "core/ui/price_refusal.h"
#include "core/views/popup_view.h"
#include "core/views/reward_badge.h"
#include "engine/text/text.h"
#include "engine/ui/layout.h"
#include "game/features/progress_system/health_progress.h"
#include "game/popups/health_store/health_store_popup.h"
#include "game/screens/components/status_bar/health_view.h"

namespace Pelagrin::Game::Popups {

class HealthStorePopupView final : public PopupView<IHealthStorePopupView> {
public:
    Handle<Screens::Components::HealthView> HealthView() const override { return _healthView; }
    Handle<IRewardBadge> GetRewardBadge() const override { return _adLoadingButtonVisual; }
    Task<> RefusePrice() override { return _buyButton->GetComponent<Core::UiKit::PriceRefusal>()->Play(); }

private:
    void WhenCreated() override {
        Forward(_buyButton, OnBuyClicked);
        Forward(_adButton, OnAdClicked);
        ForwardClose(OnClosePressed);
    }

    void WhenShown() override {
        _priceText->SetText(std::to_string(_input->Price));
        // Set before UpdateView(), which may hide the offer again.
        _adContainer->SetActive(_input->CanShowPopup);
        UpdateView();
        _healthView->OnHeartsFullRefill.Subscribe(this, &HealthStorePopupView::ShowFull);
    }

    void UpdateView() {
        // The free period comes first, whatever the count. Outside it, a count of 0 gets its own
        // title, while the other counts below the maximum share one.
        if (!_healthProgress->GetHealthStatus(true).OutOfFreePeriod)
            ShowUnlimited();
        else if (_input->HeartsCount >= Features::ProgressSystem::Health::MAX_HEALTH)
            ShowFull();
        else
            SetTexts(_input->HeartsCount == 0 ? "ui/text/08" : "ui/text/69", "ui/text/23");
    }

    Task<> PlayHide(CancellationToken token) override {
        // A bought refill must not rearrange the panel as it leaves.
        _healthView->OnHeartsFullRefill.Unsubscribe(this);
        return PopupViewBase::PlayHide(std::move(token));
    }

    void ShowFull() {
        // The full state is final for this showing, so the event is no longer needed.
        _healthView->OnHeartsFullRefill.Unsubscribe(this);
        _timerLayoutElement->GetNode().SetActive(false);
        SetTexts("ui/lives/01", "ui/lives/02");
        WithdrawOffers(50, 20);
    }

    void ShowUnlimited() {
        // The timer row stays here, at a height of 180, whereas ShowFull() hides it.
        _timerLayoutElement->Height = 180;
        SetTexts("ui/lives/03", "ui/lives/04");
        WithdrawOffers(30, 25);
    }

    // The layout is a column, so the rows that stay are given new spacing once the two offers are
    // gone.
    void WithdrawOffers(float spacing, float bottomPadding) {
        _buyButtonLayout->SetActive(false);
        _adContainer->SetActive(false);
        _verticalLayoutGroup->Spacing.y = spacing;
        _verticalLayoutGroup->Padding.y = bottomPadding;
    }

    void SetTexts(std::string titleKey, std::string descriptionKey) {
        _titleText->SetKey(std::move(titleKey));
        _description->SetKey(std::move(descriptionKey));
    }

    Handle<Button> _adButton;
    Handle<Button> _buyButton;
    Handle<Node> _adContainer;
    Handle<Node> _buyButtonLayout;
    Handle<Text> _titleText;
    Handle<Text> _description;
    Handle<Text> _priceText;
    Handle<LayoutElement> _timerLayoutElement;
    Handle<ColumnLayout> _verticalLayoutGroup;
    Handle<AdLoadingButtonVisual> _adLoadingButtonVisual;
    Handle<Screens::Components::HealthView> _healthView;
    Inject<Features::ProgressSystem::IHealthProgress> _healthProgress;

    FIELDS_AFTER(PopupViewBase, _adButton, _buyButton, _adContainer, _buyButtonLayout, _titleText, _description,
                 _priceText, _timerLayoutElement, _verticalLayoutGroup, _adLoadingButtonVisual, _healthView);
};

REGISTER_TYPE(HealthStorePopupView);

}
