#pragma once

#include "puzzle/api/booster_type.h"

namespace Mahjong::API {

ENUM(GameModeType, Classic = 0, Collecting = 1, Timer = 2, MoneyCollecting = 3, StageTimer = 4);

ENUM(LevelDifficulty, easy = 0, normal = 1, heavy = 2, bonus = 3);

/// The negative values are no blockers: they serve level lists and tutorial links.
ENUM(MechanicsTypes, All = -100, Rockets = -11, TimerMode = -10, Ice = 0, QuestionBox = 1, Gull = 2, Chain = 3,
     Grass = 4, Lock = 5, Key = 6, Stone = 7, Curtain = 8, Jelly = 9, Map = 10, BubbleGum = 11, Clouds = 12,
     Artifact = 13, ArtifactKey = 14, Generator = 15);

/// The phases of a stage's opening, and ordinary play.
ENUM(EffectTypes, OpeningStart = 0, OpeningPreEnd = 1, OpeningEnd = 2, Regular = 3);

ENUM(LoadStatus, Ready = 0, NotLoaded = 1, Loading = 2);

ENUM(SequenceBranch, Main = 0, Infinity = 1);

}
