/*
 * Keeps the special story out of the game's flow: the config service denies both the story and its
 * offer, and the conversion and popup steps return empty tasks.
 */
#pragma once

#include "game/features/story/story_special.h"

/// No special story runs yet, and no tickets are on offer.
namespace Pelagrin::Game::Features::Story {

class PendingStorySpecialConfigService final : public IStorySpecialConfigService {
public:
    // Answered apart from the offer below, so both have to be false to keep the story and its
    // tickets hidden.
    bool IsAvailable() override { return false; }
    bool IsOfferAvailable() override { return false; }
};

class PendingStorySpecialConversionService final : public IStorySpecialConversionService {
public:
    Task<> TryShowConversionPanelAfterComplete() override { return {}; }
};

class PendingStorySpecialPopupRule final : public StorySpecialPopupRule {
public:
    Task<> TryShowPopupAfterEnding() override { return {}; }
    Task<> TryAutoRaiseAtEventEnding() override { return {}; }
    Task<> TryAutoRaiseAtEventStart() override { return {}; }
};

}
