#pragma once

/// What a shuffle reports, in this order.
namespace Mahjong::Effects::ShuffleState {

inline constexpr int Start = 0;
inline constexpr int Flying = 1;
/// The types have just been dealt again.
inline constexpr int Landing = 2;
/// Half a second after `Landing`.
inline constexpr int AfterLanding = -2;
inline constexpr int End = 3;

}
