#pragma once

#include "engine/assets/assets.h"
#include "engine/render/sprite.h"
#include "engine/tween/curve.h"
#include "puzzle/api/booster_type.h"

namespace Mahjong::Configs {

/// The tutorials that belong to particular levels.
class TutorialConfig : public virtual Object {
public:
    struct Pair {
        int Level = 0;
        bool ReturnToMainScree = false;
        /// The name of a registered class.
        std::string Tutorial;
        FIELDS(Level, Named("returnToMainScreen", ReturnToMainScree), Tutorial);
    };

    std::vector<Pair> Get(int level) const;

private:
    std::vector<Pair> pairs;
    FIELDS(pairs);
};

class BoosterTutorialConfig : public virtual Object {
public:
    struct TutorialInfo {
        int LevelNumber = 0;
        API::BoosterType BoosterType = BoosterType::none;
        /// The name of a registered class; empty for none.
        std::string ConditionTutorial;
        bool ShowPopup = false;
        std::string Header;
        std::string Title;
        std::string Description;
        std::string ButtonTitle;
        Sprite Main;
        Sprite Glow;
        FIELDS(LevelNumber, BoosterType, Named("conditionType", ConditionTutorial), ShowPopup, Header, Title,
               Description, ButtonTitle, Main, Glow);
    };

    /// Null when the level introduces no booster.
    const TutorialInfo* GetTutorial(int levelNumber) const;

private:
    std::vector<TutorialInfo> _tutorials;
    FIELDS(_tutorials);
};

/// How a booster's button is unlocked.
class TutorialBoosterAnimationConfig : public virtual Object {
public:
    float MoveTime = 0;
    Curve MoveCurve;
    float ScaleTime = 0;
    Curve ScaleCurve;
    float AlphaTime = 0;
    Curve AlphaCurve;
    float RotationTime = 0;
    float RotationValue = 0;
    Curve RotationCurve;
    FIELDS(MoveTime, MoveCurve, ScaleTime, ScaleCurve, AlphaTime, AlphaCurve, RotationTime, RotationValue,
           RotationCurve);
};

}
