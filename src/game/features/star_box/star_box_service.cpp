/*
 * Keeps the star box's index and star count, and chooses the goals they are measured against. A
 * won session adds its stars, the flow asks for the current goal, and paying it subtracts the
 * price and moves the index on. The list can change between calls, so the index is checked
 * whenever a goal is fetched.
 */
#include "game/features/star_box/star_box_service.h"

#include "core/logging/log.h"
#include "puzzle/api/mahjong_const.h"
#include "puzzle/api/session.h"
#include "runtime/saturating.h"

namespace Pelagrin::Game::Features::StarBox {

using ::Mahjong::API::LevelDifficulty;

namespace {
bool IsInList(const StarBoxConfigData& goals, int index) {
    return index >= 0 && index < static_cast<int>(goals.Goals.size());
}
}

// An index inside the list is returned as it is. With 5 goals and a loop goal of 2, index 4 stays
// 4, while 5 and -1 both give 2. An empty list gives 0, which is no valid index, so callers must
// check for that themselves.
int NextValidIndex(const StarBoxConfigData& goals, int index) {
    if (IsInList(goals, index))
        return index;
    if (IsInList(goals, goals.LoopLevel))
        return goals.LoopLevel;
    Log::Feature::Warn("The star box loops to goal {0} of {1}; it starts again from the first", goals.LoopLevel,
                       goals.Goals.size());
    return 0;
}

const StarBoxConfigData& StarBoxConfigService::GetStarBoxConfigData() const {
    const auto& container = _configService->GetStarBoxConfig();
    return _storySpecial->IsRunning() ? container.StarsBoxTicketsConfig : container.StarsBoxConfig;
}

int StarBoxConfigService::CurrentStars(LevelDifficulty difficulty) const {
    const StarBoxConfigData& data = GetStarBoxConfigData();
    switch (difficulty) {
    case LevelDifficulty::normal:
        return data.HardLevelReward;
    case LevelDifficulty::heavy:
        return data.SuperHardLevelReward;
    default:
        return data.NormalLevelReward;
    }
}

void StarBoxDataService::Initialize() {
    _data = _progress->GetStarsBoxProgress();
    // Passing -1 below forces the loop goal.
    if (_data.IterationCount >= static_cast<int>(ConfigData().Goals.size()) || _data.IterationCount < 0)
        _data.IterationCount = NextValidIndex(ConfigData(), -1);
}

// The special story may have switched the lists since the index was last checked.
const StarBoxConfig* StarBoxDataService::Config() {
    const StarBoxConfigData& goals = ConfigData();
    if (goals.Goals.empty())
        return nullptr;
    if (!IsInList(goals, _data.IterationCount)) {
        Log::Feature::Warn("The star box's goal {0} lies beyond its list of {1}", _data.IterationCount,
                           goals.Goals.size());
        _data.IterationCount = NextValidIndex(goals, -1);
        Save();
    }
    const StarBoxConfig& goal = goals.Goals[static_cast<size_t>(_data.IterationCount)];
    // A goal of 0 stars would count as reached even by an empty box, so chests would be paid
    // without end.
    if (goal.StarsCount <= 0) {
        if (std::exchange(_warnedIndex, _data.IterationCount) != _data.IterationCount)
            Log::Feature::Warn("The star box's goal {0} asks for {1} stars", _data.IterationCount, goal.StarsCount);
        return nullptr;
    }
    return &goal;
}

void StarBoxDataService::AddStars(int count) {
    _data.IsCollectingScheduled = true;
    // A negative count adds nothing, and the sum stops at the integer limit.
    _data.StarsCount = Saturating::Add(_data.StarsCount, std::max(count, 0));
    Save();
}

void StarBoxDataService::MarkRewardGiven() {
    // The price must be read before the index moves. With 25 stars and a goal of 20, 5 stay for
    // the next chest.
    const StarBoxConfig* paid = Config();
    _data.IsCollectingScheduled = false;
    _data.StarsCount = std::max(0, _data.StarsCount - (paid ? paid->StarsCount : 0));
    _data.IterationCount = NextValidIndex(ConfigData(), Saturating::Add(_data.IterationCount, 1));
    Save();
}

void StarBoxDataService::Restart() {
    _data = {};
    Save();
}

Task<> StarBoxMahjongHook::OnSessionEnded(Ref<::Mahjong::API::SessionResult> sessionResult, CancellationToken) {
    if (sessionResult->ResultType == ::Mahjong::API::SessionResultType::Success)
        _dataService->AddStars(sessionResult->GetEntity(::Mahjong::API::MahjongConst::Rewards::STAR_BOX));
    return {};
}

}
