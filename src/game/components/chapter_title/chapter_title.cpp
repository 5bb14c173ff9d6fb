/*
 * Shows a chapter card until the player taps it. The show fills in both labels, plays the opening
 * clip and then waits on `_closed`. The tap runs `Close`, which lets the closing clip play out
 * before it completes that source, and the show then destroys the node.
 */
#include "game/components/chapter_title/chapter_title.h"

#include "runtime/format.h"

namespace Pelagrin::Game::Components {

REGISTER_TYPE(ChapterMessage);
REGISTER_TYPE(ChapterTitle, OPERATION(PlayerInput));

std::string ChapterTitle::GetSequentialName(const ChapterMessage& message) const {
    if (message.Type == ChapterType::Empty)
        return "";
    // A Journey message with chapter 3 gives the text of "ui/chapter/02", a space and 3; a Chapter
    // message differs only in the key.
    const char* key = message.Type == ChapterType::Journey ? "ui/chapter/02" : "ui/chapter/00";
    return Format(SEQUENTIAL_NAME_FORMAT, _localization->Localize(key), message.Chapter);
}

std::string ChapterTitle::GetArtisticName(const ChapterMessage& message) const {
    return _localization->Localize(message.Name);
}

Task<> ChapterTitle::ShowMessage(Ref<ChapterMessage> message, CancellationToken token) {
    // A completion left in the source would end the wait below at once.
    _closed.Reset();
    _chapterLabel->SetText(GetSequentialName(*message));
    _partNameLabel->SetText(GetArtisticName(*message));
    if (_storyHelperService)
        _storyHelperService->SetCurrentState(StoryHelperState::WaitingChapterInput);
    _animation->Play(_startAnimation);
    // A stage left while its title is up ends the wait too, or the title and the story's tasks above it would wait on.
    try {
        co_await WithCancellation(_closed.GetTask(), std::move(token));
    } catch (const OperationCancelled&) {
        GetNode().Destroy();
        throw;
    }
    GetNode().Destroy();
}

Task<> ChapterTitle::Close() {
    _vibrate->VibrateLight();
    _animation->Play(_endAnimation);
    co_await Delay(_animation->Length(_endAnimation));
    _closed.TrySet();
}

}
