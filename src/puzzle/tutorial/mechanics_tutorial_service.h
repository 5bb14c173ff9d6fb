#pragma once

#include "puzzle/api/tutorial_types.h"
#include "runtime/fields.h"
#include "runtime/inject.h"

namespace Mahjong::Configs {
class IMahjongConfigProvider;
}

namespace Mahjong::Tutorial {

/// The levels, counted from 1, that lead up to each new element. The element comes in the level after `EndLevel`.
class MechanicsTutorialConfig final : public virtual Object {
public:
    struct Item {
        bool Enabled = false;
        bool ShowViewAfterWinScreen = true;
        TutorialTypes MechanicsType = TutorialTypes::Ice;
        int StartLevel = 0;
        int EndLevel = 0;

        FIELDS(Enabled, Named("showNewElementView", ShowViewAfterWinScreen), MechanicsType, StartLevel, EndLevel);
    };

    std::vector<Item> Items;

    FIELDS(Items);
};

struct MechanicTutorialResult {
    TutorialTypes Type = TutorialTypes::Ice;
    int StartLevel = 0;
    int EndLevel = 0;
    bool ShowUnlockedNewElement = false;
};

/// Only the first item that matches counts: when it is switched off, there is no answer.
class IMechanicsTutorialService : public virtual Object {
public:
    /// The element that the level leads up to.
    virtual std::optional<MechanicTutorialResult> GetOpeningElement(int levelNumber) const = 0;
    /// The element whose range ends with the level.
    virtual std::optional<MechanicTutorialResult> GetCurrantOpened(int level) const = 0;
};

class MechanicsTutorialService final : public IMechanicsTutorialService {
public:
    std::optional<MechanicTutorialResult> GetOpeningElement(int levelNumber) const override;
    std::optional<MechanicTutorialResult> GetCurrantOpened(int level) const override;

private:
    using Item = MechanicsTutorialConfig::Item;

    std::optional<MechanicTutorialResult> First(const std::function<bool(const Item&)>& matches) const;

    Inject<Configs::IMahjongConfigProvider> _configProvider;
};

}
