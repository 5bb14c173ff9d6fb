#include "game/features/offers/offer_deals.h"

#include "core/logging/log.h"
#include "core/services/localization.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "runtime/format.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Features::Offers {

std::vector<OffersBaseViewData> MakeOfferList(const std::vector<Core::Data::OffersBaseData>& deals,
                                              const std::function<int(const std::string&)>& boughtCount) {
    std::vector<OffersBaseViewData> list;
    for (const Core::Data::OffersBaseData& deal : deals)
        list.push_back({deal.OfferMaxStock - boughtCount(deal.DealId), deal});
    return list;
}

void OfferElementView::SetupOffer(const OffersBaseViewData& data, Borrowed<Core::Services::ILocalization> localization,
                                  const Sprite& background, Color disabledOutline, Color availableOutline,
                                  Color stockOutline) {
    _localization = localization.Get();
    const Core::Data::OffersBaseData& deal = data.OffersBaseData;
    _dealId = deal.DealId;
    UpdateTicketsCount(deal.Value);
    if (data.OfferLeftStock < 1) {
        if (_offerCount)
            _offerCount->Outline = stockOutline;
        if (_ticketsCount)
            _ticketsCount->Outline = disabledOutline;
        OfferSoldOut();
        return;
    }
    if (_ticketsCount)
        _ticketsCount->Outline = availableOutline;
    if (_price)
        _price->SetText(deal.PriceString.empty() ? deal.OriginalPrice : deal.PriceString);
    UpdateOffersCount(data.OfferLeftStock, deal.OfferMaxStock);
    if (_background && background)
        _background->Sprite = background;
    if (deal.BestValue)
        EnableBestValueTag();
}

void OfferElementView::UpdateTicketsCount(int count) {
    if (_ticketsCount)
        _ticketsCount->SetText(Format("x{0}", count));
}

void OfferElementView::UpdateOffersCount(int count, int maxCount) {
    if (_offerCount)
        _offerCount->SetText(Format("{0} {1}/{2}", _localization->Localize("ui/shopoffers/counter"), count, maxCount));
}

void OfferElementView::EnableBestValueTag() {
    if (!_bestValueLabel)
        return;
    _bestValueLabel->SetActive(true);
    if (_bestValueLabelText)
        _bestValueLabelText->SetText(_localization->Localize("ui/shop/01"));
}

void OfferElementView::OfferSoldOut() {
    if (_offerCount)
        _offerCount->GetNode().SetActive(false);
    if (_icon)
        _icon->SetAlpha(0.5f);
    if (_buyButton)
        _buyButton->GetNode().SetActive(false);
    if (_soldOutText) {
        _soldOutText->GetNode().SetActive(true);
        _soldOutText->SetText(_localization->Localize("ui/text/80"));
    }
}

void OffersGroupView::Init(const std::vector<OffersBaseViewData>& data,
                           Borrowed<Core::Services::ILocalization> localization) {
    if (data.size() > _offers.size())
        Log::Shop::Warn("The offer shows {0} of its {1} deals: its popup has no room for more", _offers.size(),
                        data.size());
    for (size_t i = 0; i < _offers.size(); ++i) {
        if (!_offers[i])
            continue;
        _offers[i]->GetNode().SetActive(i < data.size());
        if (i < data.size())
            _offers[i]->SetupOffer(data[i], localization, _activeOfferBackgroundSprite, _countOutlineDisabled,
                                   _countOutlineAvailable, _offerCountOutlineColor);
    }
}

REGISTER_TYPE(OfferElementView);
REGISTER_TYPE(OffersGroupView);

}
