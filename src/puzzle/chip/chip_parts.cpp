/*
 * Records which return place a tile holds and gives it up once.
 */
#include "puzzle/chip/chip_parts.h"

namespace Mahjong::Chip {

REGISTER_TYPE(ProfileContainer);
REGISTER_TYPE(LastThreeBehaviour);

void LastThreeBehaviour::Add(int row, int column) {
    i = row;
    j = column;
    inSlot = true;
}

void LastThreeBehaviour::Remove() {
    // Both collecting and destroying a tile lead here, so a second call must free nothing.
    if (!inSlot)
        return;
    if (fieldDischarge)
        fieldDischarge->Remove(i, j);
    inSlot = false;
    wasInSlot = true;
}

void LastThreeBehaviour::ResetState() {
    fieldDischarge = nullptr;
    inSlot = false;
    wasInSlot = false;
}

}
