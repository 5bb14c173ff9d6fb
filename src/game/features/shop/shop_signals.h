#pragma once

namespace Pelagrin::Game::Features::Shop::ShopSignals {

/// The shop that the main screen opened has closed.
struct ShopClosed {};
/// The player asked for the no-ads offer.
struct NoAdsClicked {};
struct StarterPackClicked {};
struct LuckyCouponClicked {};
struct ChainOfferClicked {};
/// The starter pack's button has counted down to its end.
struct StarterPackExpired {};

}
