#include "game/entry/launch_work.h"

#include "runtime/json.h"

namespace Pelagrin::Game::Entry {

namespace {

/// The window's share of a frame, beside the loader's own fraction of a millisecond.
constexpr std::chrono::microseconds WorkingPerFrame{1500};
/// Where the share is counted: about as much as the window does in its share...
constexpr int PiecesPerFrame = 6;
/// ... where a piece counts once more for each so many characters of content that it read, as the cost of a check
/// follows what it reads: a stage's scene reads 50,000, a list of views 3,000.
constexpr uint64_t CharactersPerPiece = 4000;

}

void LaunchWork::Add(Piece piece) {
    _pieces.push_back(std::move(piece));
}

void LaunchWork::Start() {
    Run();
}

Task<> LaunchWork::Run() {
    co_await NextFrame();
    FrameShare share(WorkingPerFrame, PiecesPerFrame);
    for (; _next < _pieces.size(); ++_next) {
        while (share.IsOver()) {
            co_await NextFrame();
            share.Renew();
        }
        const uint64_t read = Json::ParsedCharacters();
        if (!TryRun(_next))
            co_return;
        share.CountMore(static_cast<int>((Json::ParsedCharacters() - read) / CharactersPerPiece));
    }
    _kept.clear();
    _done.TrySet();
}

bool LaunchWork::TryRun(size_t index) {
    try {
        // A piece may add to the list, which moves the pieces.
        const Piece piece = _pieces[index];
        piece();
        return true;
    } catch (...) {
        Loop::EndWith(std::current_exception());
        return false;
    }
}

}
