/*
 * Moves and resizes the head in a character's definition and can put back the values found at
 * start. Reads and writes go through one lookup of the shared head, and without a character or
 * definition the setters do nothing.
 */
#include "kits/storyteller/head_controller.h"

namespace Pelagrin::Game::Components::Character {

Head* CharacterHeadController::Target() const {
    return _character && _character->m_dataAsset ? &_character->m_dataAsset->Data().m_head : nullptr;
}

void CharacterHeadController::WhenStarted() {
    _character = GetComponent<CharacterComponent>();
    // Restoring returns to these values, so a change made to the definition before this point
    // counts as part of the default.
    if (const Head* head = Target()) {
        _defaultRadius = head->m_radius;
        _defaultOffset = head->m_offset;
    }
}

void CharacterHeadController::WhenDestroyed() {
    if (restoreOnDestroy) {
        RestoreOffset();
        RestoreRadius();
    }
}

void CharacterHeadController::SetHeadRadius(float radius) {
    if (Head* head = Target())
        head->m_radius = radius;
}

void CharacterHeadController::SetHeadOffset(Vec2 offset) {
    if (Head* head = Target())
        head->m_offset = offset;
}

void CharacterHeadController::SetHeadOffsetX(float x) {
    // Keeps the other coordinate: an offset of (0.2, 1.5) with x set to 0.4 becomes (0.4, 1.5).
    if (Head* head = Target())
        SetHeadOffset({x, head->m_offset.y});
}

void CharacterHeadController::SetHeadOffsetY(float y) {
    if (Head* head = Target())
        SetHeadOffset({head->m_offset.x, y});
}

void CharacterHeadController::RestoreRadius() {
    SetHeadRadius(_defaultRadius);
}

void CharacterHeadController::RestoreOffset() {
    SetHeadOffset(_defaultOffset);
}

REGISTER_TYPE(CharacterHeadController, OPERATION(SetHeadRadius), OPERATION(SetHeadOffsetX), OPERATION(SetHeadOffsetY),
              OPERATION(RestoreRadius), OPERATION(RestoreOffset));

}
