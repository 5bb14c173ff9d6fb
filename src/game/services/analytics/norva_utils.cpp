/*
 * Maps enumeration values to the words sent in analytics events. Enumerations with consecutive
 * values go through WordFor, which indexes a list of words; the others are mapped by comparison or
 * a switch. Some mappings throw on a value they do not know, while others fold it into a default
 * word.
 */
#include "game/services/analytics/norva_utils.h"

#include "platform/platform_installer.h"

namespace Pelagrin::Game::Services {

using namespace Mahjong::API;

namespace {

/// The words stand in the order of the enumeration's members.
template <class Enum>
std::string WordFor(Enum value, std::initializer_list<const char*> words, const char* argumentName) {
    // A negative value turns into a huge unsigned index, so the single check below catches both
    // ends.
    const auto index = static_cast<size_t>(value);
    if (index >= words.size())
        throw std::out_of_range(argumentName);
    return words.begin()[index];
}

}

std::string NorvaUtils::GameModeToString(GameModeType mode) {
    return mode == GameModeType::MoneyCollecting ? "bonus" : "regular";
}

// Success and None both fall through to the empty text instead of throwing.
std::string NorvaUtils::ResultTypeToFailString(SessionResultType resultType) {
    if (resultType == SessionResultType::Failed)
        return "regular";
    return resultType == SessionResultType::Exit ? "leave" : "";
}

std::string NorvaUtils::HeartsRestoreTypeToString(Core::Data::HeartsRestoreType type) {
    // The position is the mapping: value 1 gives "ads". A member inserted in the middle of the
    // enumeration shifts the words after it unless the list changes too.
    return WordFor(type, {"timer", "ads", "buy", "debugger", "endLevel"}, "type");
}

std::string NorvaUtils::GetConnectionType() {
    return WordFor(Platform::Get<Platform::IReachability>()->Reachability(), {"off", "mobile_network", "wifi"},
                   "reachability");
}

std::string NorvaUtils::InternetConnectionTroubles(DownloadFailedReason failedReason) {
    return WordFor(failedReason, {"Unknown reason", "No Internet Connection", "Download Dependency Failed"},
                   "failedReason");
}

// Only None and Exit count as leaving; any further member becomes "regular" without an error.
std::string NorvaUtils::FailTypeToString(MahjongExitType type) {
    return type == MahjongExitType::None || type == MahjongExitType::Exit ? "leave" : "regular";
}

std::string NorvaUtils::LeaveSessionReasonToString(SessionResultType sessionSuccess) {
    switch (sessionSuccess) {
    case SessionResultType::None:
        return "none";
    case SessionResultType::Success:
        return "regular";
    case SessionResultType::Exit:
        return "leave";
    // Failed has no word here and throws, though the stage version below accepts it.
    default:
        throw std::out_of_range("sessionSuccess");
    }
}

std::string NorvaUtils::LeaveStageReasonToString(SessionResultType sessionSuccess) {
    switch (sessionSuccess) {
    case SessionResultType::Success:
        return "regular";
    case SessionResultType::Failed:
    case SessionResultType::Exit:
        return "leave";
    // None throws here, so call this only once the stage has a result.
    default:
        throw std::out_of_range("sessionSuccess");
    }
}

}
