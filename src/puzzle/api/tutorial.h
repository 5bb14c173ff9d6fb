#pragma once

#include "puzzle/api/requests.h"
#include "puzzle/api/tutorial_types.h"

namespace Mahjong::API {

enum class TutorialOrder { Start = 0, AfterWinScreen = 1 };

class ITutorial : public virtual Object {
public:
    /// Lower orders finish before higher ones start; tutorials of one order run together.
    virtual int Order() const { return 0; }
    /// Runs alongside the player's turns, and ends when the tutorial is over.
    virtual Task<> ShowTutorial(CancellationToken ct) = 0;
};

struct LevelTutorial {
    Ref<ITutorial> Tutorial;
    /// The element that the level before has opened.
    std::optional<TutorialTypes> Type;
};

class IMahjongTutorialRequest : public virtual IMahjongRequest {
public:
    /// `levelID` is counted from 0. Empty on failure.
    virtual std::vector<LevelTutorial> Request(int levelID) = 0;
};

}
