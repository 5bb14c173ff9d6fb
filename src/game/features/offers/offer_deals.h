#pragma once

#include "core/data/remote/offers_config.h"
#include "engine/render/sprite.h"
#include "engine/scene/component.h"
#include "runtime/object.h"

#include <functional>
#include <optional>
#include <string_view>

namespace Pelagrin {
class Button;
class Image;
class Text;
}
namespace Pelagrin::Core::Services {
class ILocalization;
}

/// The list of deals that the story's offers (energy, tickets) show and sell, one purchase per opening.
namespace Pelagrin::Game::Features::Offers {

/// One deal, with the purchases of it that are still allowed. Below 1 it is sold out.
struct OffersBaseViewData {
    int OfferLeftStock = 0;
    Core::Data::OffersBaseData OffersBaseData;
};

/// The player closed the popup, or chose a deal to buy.
struct OfferAnswer {
    bool Close = false;
    std::string DealId;
};

/// After an attempt: bought, and which deal.
struct OfferPurchase {
    bool Bought = false;
    std::string DealId;
};

/// What an offer's popup is shown with, and what it answers. The popup keeps a share of it, so the opener may read the
/// answers after it has closed.
class OfferBaseViewModel final : public Object {
public:
    explicit OfferBaseViewModel(std::vector<OffersBaseViewData> list) : OffersViewData(std::move(list)) {}

    std::vector<OffersBaseViewData> OffersViewData;
    /// None while no attempt was made.
    std::optional<OfferPurchase> PurchaseOutput;
    /// None while the player has not answered.
    std::optional<OfferAnswer> PlayerInput;
};

/// The number in a store's price text ("$3.49", "3,49 €", "¥1,200"), or none when it holds no digits.
std::optional<double> PriceAmount(std::string_view priceText);

/// Each deal with its stock left: the stock minus what was bought, unclamped. The best-value tag goes to the deal
/// that gives the most for its price, when every price can be read; otherwise it stays where the configuration put it.
std::vector<OffersBaseViewData> MakeOfferList(const std::vector<Core::Data::OffersBaseData>& deals,
                                              const std::function<int(const std::string&)>& boughtCount);

/// One entry of the list: the amount, the price, the stock left and the buy button, or the sold-out look.
class OfferElementView final : public Component {
public:
    const std::string& DealId() const { return _dealId; }
    Handle<Button> BuyButton() const { return _buyButton; }

    void SetupOffer(const OffersBaseViewData& data, Borrowed<Core::Services::ILocalization> localization,
                    const Sprite& background, Color disabledOutline, Color availableOutline, Color stockOutline);
    void UpdateTicketsCount(int count);
    void UpdateOffersCount(int count, int maxCount);
    void EnableBestValueTag();
    void OfferSoldOut();

private:
    std::string _dealId;
    Handle<Text> _ticketsCount;
    Handle<Text> _price;
    Handle<Button> _buyButton;
    Handle<Text> _offerCount;
    Handle<Node> _bestValueLabel;
    Handle<Text> _bestValueLabelText;
    Handle<Image> _icon;
    Handle<Image> _background;
    Handle<Text> _soldOutText;
    Handle<Core::Services::ILocalization> _localization;

    FIELDS(_ticketsCount, _price, _buyButton, _offerCount, _bestValueLabel, _bestValueLabelText, _icon, _background,
           _soldOutText);
};

/// The entries of a popup, in display order, each given one deal.
class OffersGroupView final : public Component {
public:
    const std::vector<Handle<OfferElementView>>& Offers() const { return _offers; }
    /// An entry without a deal is put away, so that no button offers nothing.
    void Init(const std::vector<OffersBaseViewData>& data, Borrowed<Core::Services::ILocalization> localization);

private:
    std::vector<Handle<OfferElementView>> _offers;
    Color _countOutlineDisabled;
    Color _countOutlineAvailable;
    Color _offerCountOutlineColor;
    Sprite _activeOfferBackgroundSprite;

    FIELDS(_offers, _countOutlineDisabled, _countOutlineAvailable, _offerCountOutlineColor,
           _activeOfferBackgroundSprite);
};

}
