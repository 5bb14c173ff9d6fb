#include "driver/command.h"
#include "game/features/shop/features/no_ads/no_ads_offer.h"
#include "game/features/shop/purchase_controller.h"
#include "game/features/shop/shop_service.h"
#include "game/launch.h"
#include "platform/desktop/desktop_store.h"
#include "platform/platform_installer.h"
#include "platform/platform_settings.h"

namespace Pelagrin {

namespace {

using Game::Features::Shop::PurchaseController;

/// `store answer Cancel`, `store late 90`, `store twice 1`, `store failstart 1`, `store unavailable ID`: the simulated
/// store's behaviour from now on, the last two once the game starts over. `store deliver ID` delivers a purchase that
/// was made outside the game.
Json Store(Driver&, CommandArguments& arguments) {
    Platform::StoreSettings& store = Platform::Get<Platform::PlatformSettings>()->Store;
    const std::string what = arguments.Word();
    if (what == "answer")
        store.Answer = FromJson<Platform::StoreAnswer>(Json(arguments.Word()));
    else if (what == "late")
        store.LateFrames = static_cast<int>(arguments.Number());
    else if (what == "twice")
        store.DeliverTwice = arguments.Number() != 0;
    else if (what == "failstart")
        store.FailStart = arguments.Number() != 0;
    else if (what == "unavailable")
        store.Unavailable.push_back(arguments.Word());
    else if (what == "deliver") {
        Ref<Platform::DesktopStore> desktop = Platform::Get<Platform::IInAppStore>().As<Platform::DesktopStore>();
        if (!desktop)
            throw std::logic_error("Only the desktop store delivers on request");
        desktop->DeliverNow(arguments.Word());
    } else
        throw std::invalid_argument("No store setting " + what);
    return {};
}

/// Buys a product as a screen does, through a purchase controller: `attempt` answers its end.
Json Buy(Driver&, CommandArguments& arguments) {
    const std::string product = arguments.Word();
    Ref<PurchaseController> controller =
        Game::InnermostContainer()->Resolve<Game::Features::Shop::PurchaseControllerFactory>()->Create(
            Game::Services::AnalyticsOpenType::SelfOpened, "Driver", true);
    controller->PurchaseAttempt({}, product);
    return {};
}

/// Opens the offer of days without advertisements, without waiting.
Json NoAdsOffer(Driver&, CommandArguments&) {
    Game::InnermostContainer()->Resolve<Game::Features::Shop::NoAdsViewControllerFactory>()->Create()->ShowNoAdsOffer(
        {});
    return {};
}

/// The paid purchases not granted yet.
Json Stored(Driver&, CommandArguments&) {
    std::vector<Json> ids;
    for (const std::string& id :
         Game::InnermostContainer()->Resolve<Game::Features::Shop::IShopService>()->PurchaseProductIds())
        ids.emplace_back(id);
    return Json::Object({{"purchases", Json::Array(ids)}});
}

const DriverCommand commands[] = {{"store", &Store}, {"buy", &Buy}, {"stored", &Stored}, {"noads", &NoAdsOffer}};

}

}
