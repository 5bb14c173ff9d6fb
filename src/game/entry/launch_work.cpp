#include "game/entry/launch_work.h"

#include "runtime/json.h"

namespace Pelagrin::Game::Entry {

namespace {

/// After the frame's other work, so that the share takes what that leaves of the frame.
constexpr Phase WorkingPhase = Phase::LateUpdate;
/// The window works on until the frame has run so long, beside the loader's own fraction of a millisecond and the
/// start's building, which come first.
constexpr std::chrono::microseconds WorkingPerFrame{3000};
/// Where the share is counted: about as much as the window does in a frame of its own, and beside the start's
/// building...
constexpr int PiecesPerFrame = 6;
constexpr int PiecesBesideOtherWork = 4;
/// ... where a piece counts once more for each so many characters of content that it read, as the cost of a check
/// follows what it reads: a stage's scene reads 50,000, a list of views 3,000.
constexpr uint64_t CharactersPerPiece = 4000;

int PiecesFor(uint64_t charactersRead) {
    return static_cast<int>(charactersRead / CharactersPerPiece);
}

}

void LaunchWork::Add(Piece piece) {
    _pieces.push_back(std::move(piece));
}

void LaunchWork::Start() {
    Run();
}

Task<> LaunchWork::Run() {
    FrameShare share = FrameShare::Leftover(WorkingPerFrame, PiecesPerFrame, PiecesBesideOtherWork);
    uint64_t read = Json::ParsedCharacters();
    co_await NextFrame({}, WorkingPhase);
    // What the frame's other work read before the share counts against it, as what its own pieces read does.
    share.CountMore(PiecesFor(Json::ParsedCharacters() - read));
    for (; _next < _pieces.size(); ++_next) {
        while (share.IsOver()) {
            read = Json::ParsedCharacters();
            co_await NextFrame({}, WorkingPhase);
            share.Renew();
            share.CountMore(PiecesFor(Json::ParsedCharacters() - read));
        }
        read = Json::ParsedCharacters();
        if (!TryRun(_next))
            co_return;
        share.CountMore(PiecesFor(Json::ParsedCharacters() - read));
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
