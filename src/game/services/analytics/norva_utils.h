#pragma once

#include "core/data/currency_data.h"
#include "game/services/analytics/analytics_types.h"
#include "puzzle/api/session.h"

namespace Pelagrin::Game::Services {

/// The words that analytics events use for the game's enumerations. A value without one is `std::out_of_range`.
struct NorvaUtils {
    static std::string GameModeToString(Mahjong::API::GameModeType mode);
    /// Empty for a result that is no failure.
    static std::string ResultTypeToFailString(Mahjong::API::SessionResultType resultType);
    static std::string HeartsRestoreTypeToString(Core::Data::HeartsRestoreType type);
    static std::string GetConnectionType();
    static std::string InternetConnectionTroubles(DownloadFailedReason failedReason);
    /// How the player left a lost level: "leave" unless they played on.
    static std::string FailTypeToString(Mahjong::API::MahjongExitType type);
    /// How a session ended, for a session that is over: "none", "regular" or "leave".
    static std::string LeaveSessionReasonToString(Mahjong::API::SessionResultType sessionSuccess);
    /// How a stage of a level ended: "regular" when won, "leave" when lost or left.
    static std::string LeaveStageReasonToString(Mahjong::API::SessionResultType sessionSuccess);
};

}
