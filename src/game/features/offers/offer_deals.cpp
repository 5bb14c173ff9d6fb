/*
 * Turns configured deals into the list a popup shows, and draws that list. `MakeOfferList` works
 * out the stock left and, with `PriceAmount`, the deal that gives most for its price.
 * `OffersGroupView::Init` then hands each deal to the entry at the same position, and `SetupOffer`
 * draws it as available or sold out. Texts, buttons and images that are not assigned are skipped.
 */
#include "game/features/offers/offer_deals.h"

#include "core/logging/log.h"
#include "core/services/localization.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "runtime/format.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Features::Offers {

// Collects the digits and remembers how many came before the decimal point. "$3.49" gives 349 with
// the point after one digit, so 3.49; "¥1,200" has three digits after its comma and stays 1200;
// "1.234,50" gives 1234.5.
std::optional<double> PriceAmount(std::string_view priceText) {
    std::string digits;
    // A separator followed by one or two digits and no more is the decimal point; any other groups thousands.
    std::optional<size_t> decimals;
    for (size_t i = 0; i < priceText.size(); ++i) {
        const char c = priceText[i];
        if (c >= '0' && c <= '9') {
            // Separators count only after a first digit. Otherwise the dot in "Rs.50" would be
            // taken for a decimal point and give 0.5 instead of 50.
            digits += c;
        } else if ((c == '.' || c == ',') && !digits.empty()) {
            size_t after = 0;
            while (i + 1 + after < priceText.size() && priceText[i + 1 + after] >= '0' &&
                   priceText[i + 1 + after] <= '9')
                ++after;
            if (after == 1 || after == 2)
                decimals = digits.size();
        }
    }
    if (digits.empty())
        return std::nullopt;
    // The text holds digits alone, so the locale's decimal sign plays no part in the conversion.
    double amount = std::stod(digits);
    if (decimals)
        for (size_t i = *decimals; i < digits.size(); ++i)
            amount /= 10;
    return amount;
}

std::vector<OffersBaseViewData> MakeOfferList(const std::vector<Core::Data::OffersBaseData>& deals,
                                              const std::function<int(const std::string&)>& boughtCount) {
    std::vector<OffersBaseViewData> list;
    // With a stock of 5, five purchases leave 0 and six leave -1; `SetupOffer` treats both as sold
    // out.
    for (const Core::Data::OffersBaseData& deal : deals)
        list.push_back({deal.OfferMaxStock - boughtCount(deal.DealId), deal});
    std::optional<size_t> best;
    double bestPerPrice = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        const Core::Data::OffersBaseData& deal = list[i].OffersBaseData;
        const std::optional<double> price =
            PriceAmount(deal.PriceString.empty() ? deal.OriginalPrice : deal.PriceString);
        // One price that is unreadable or not above zero ends the comparison. Tags are written
        // only after this loop, so the configured ones are still untouched here.
        if (!price || *price <= 0)
            return list;
        const double perPrice = deal.Value / *price;
        // A tie goes to the later deal: 10 for 1.00 and 50 for 5.00 both give 10 per unit of
        // price, and the second gets the tag.
        if (!best || perPrice >= bestPerPrice) {
            best = i;
            bestPerPrice = perPrice;
        }
    }
    // Also clears tags the configuration had put on other deals, so a single deal carries it.
    for (size_t i = 0; i < list.size(); ++i)
        list[i].OffersBaseData.BestValue = best == i;
    return list;
}

void OfferElementView::SetupOffer(const OffersBaseViewData& data, Borrowed<Core::Services::ILocalization> localization,
                                  const Sprite& background, Color disabledOutline, Color availableOutline,
                                  Color stockOutline) {
    // Set before anything else, as the counter, the tag and the sold-out text all read their words
    // from it.
    _localization = localization.Get();
    const Core::Data::OffersBaseData& deal = data.OffersBaseData;
    _dealId = deal.DealId;
    UpdateTicketsCount(deal.Value);
    if (data.OfferLeftStock < 1) {
        if (_offerCount)
            _offerCount->Outline = stockOutline;
        if (_ticketsCount)
            _ticketsCount->Outline = disabledOutline;
        // The sold-out look ends the setup: price, counter text, background and best-value tag are
        // left alone.
        OfferSoldOut();
        return;
    }
    if (_ticketsCount)
        _ticketsCount->Outline = availableOutline;
    // The same choice of price text as in `MakeOfferList`, so the price shown is the one that was
    // compared.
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

// Needs the localization that `SetupOffer` stores, so it must not be called before it.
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
    // Entry and deal share an index. An entry that is not assigned leaves its deal out instead of
    // moving the later ones up.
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
