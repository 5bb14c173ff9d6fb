/*
 * Numbers the kinds of story, stage, curtain and building explicitly, so reordering the members
 * changes no value.
 */
#pragma once

#include "runtime/enums.h"

namespace Pelagrin::Core::Data {

ENUM(StoryType, Default = 0, Special = 1, None = 2);
/* Stage::IsBuilding counts both Building and BuildingTutorial. */
ENUM(StageType, Empty = 0, Building = 1, Cinematic = 2, BuildingTutorial = 3, ComingSoon = 4);
ENUM(StageStatus, Unvisited = 0, Active = 1, Visited = 2);
ENUM(CurtainType, None = 0, BlackFade = 1, PlaneAndClouds = 2, PlaneAndCloudsReverse = 3, PhotoOffice = 4,
     Newspaper = 5);
ENUM(BuildingNumber, None = 0, Number1 = 1, Number2 = 2, Number3 = 3, Number4 = 4, Number5 = 5, Number6 = 6,
     Number7 = 7, Number8 = 8, Number9 = 9, Number10 = 10);

}
