/*
 * Declares the message that describes a chapter and the card that shows it. Two paths run through
 * the card: `ShowMessage` fills it in and waits, and the player's input starts `Close`. They meet
 * only in `_closed`, which the first awaits and the second completes.
 */
#pragma once

#include "core/services/localization.h"
#include "core/vibration/vibrate.h"
#include "core/views/title_view.h"
#include "engine/clips/animation.h"
#include "engine/text/text.h"
#include "game/features/in_game_debug/auto_player_title.h"
#include "game/features/story/story_helper_service.h"

namespace Pelagrin::Game::Components {

ENUM(ChapterType, Chapter = 0, Journey = 1, Empty = 2);

class ChapterMessage final : public ITitleMessage {
public:
    // Value-initialised, so a message that sets no type counts as `Chapter`, whose value is 0.
    ChapterType Type{};
    int Chapter = 0;
    /// A string key.
    std::string Name;

    FIELDS(Type, Chapter, Name);
};

/// The card that opens a chapter. It waits for a tap, and serves one show.
class ChapterTitle final : public TitleViewBase<ChapterMessage>, public IAutoPlayerTitle {
public:
    void PlayerInput() override { Close(); }
    std::string GetSequentialName(const ChapterMessage& message) const;
    std::string GetArtisticName(const ChapterMessage& message) const;

private:
    static constexpr const char* SEQUENTIAL_NAME_FORMAT = "{0} {1}";

    Task<> ShowMessage(Ref<ChapterMessage> message, CancellationToken token) override;
    Task<> Close();

    Inject<Core::Vibration::IVibrate> _vibrate;
    Inject<Core::Services::ILocalization> _localization;
    // May be absent; the card then shows without reporting a state, so test it before each use.
    InjectOptional<IStoryHelperService> _storyHelperService;
    Handle<Animation> _animation;
    std::string _startAnimation = "show";
    std::string _endAnimation = "hide";
    Handle<Text> _chapterLabel;
    Handle<Text> _partNameLabel;
    // Reset as a show begins and set once the closing clip's length has passed.
    CompletionSource<> _closed;

    FIELDS(_animation, _startAnimation, _endAnimation, _chapterLabel, _partNameLabel);
};

}
