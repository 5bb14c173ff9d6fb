/*
 * Publishes the newest handler through one static pointer, which an older handler's destruction
 * leaves alone.
 */
#include "puzzle/game/auto_win_handler.h"

namespace Mahjong::Game {

namespace {

AutoWinHandler* current = nullptr;

}

AutoWinHandler* AutoWinHandler::Instance() {
    return current;
}

AutoWinHandler::AutoWinHandler() {
    current = this;
}

AutoWinHandler::~AutoWinHandler() {
    if (current == this)
        current = nullptr;
}

}
