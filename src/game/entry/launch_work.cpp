#include "game/entry/launch_work.h"

#include "runtime/json.h"
#include "runtime/objects_made.h"

namespace Pelagrin::Game::Entry {

namespace {

/// After the frame's other work, so that the share takes what that leaves of the frame.
constexpr Phase WorkingPhase = Phase::LateUpdate;
/// The window works on until the frame has run so long, beside the loader's own fraction of a millisecond and the
/// start's building, which come first.
constexpr std::chrono::microseconds WorkingPerFrame{3000};
/// Where the share is counted: about as much as the window does in a frame of its own, and beside the start's
/// building...
constexpr int PiecesPerFrame = 12;
constexpr int PiecesBesideOtherWork = 8;
/// ... where a piece counts once more for each so many characters of content that it read, as the cost of a check
/// follows what it reads: a stage's scene reads 50,000, a list of views 3,000; and once more for each so many objects
/// that it made, as making a template costs what its nodes and components do, also from blueprints read before.
constexpr uint64_t CharactersPerPiece = 2500;
constexpr uint64_t ObjectsPerPiece = 50;

/// What work has done so far, to be counted in pieces: the characters read and the objects made.
struct WorkSoFar {
    uint64_t Characters = Json::ParsedCharacters();
    uint64_t Objects = ObjectsMade();

    /// The pieces that the work since counts for.
    int PiecesSince() const {
        const WorkSoFar now;
        return static_cast<int>((now.Characters - Characters) / CharactersPerPiece +
                                (now.Objects - Objects) / ObjectsPerPiece);
    }
};

}

void LaunchWork::Add(Piece piece) {
    _pieces.push_back(std::move(piece));
}

void LaunchWork::Start() {
    Run();
}

Task<> LaunchWork::Run() {
    FrameShare share = FrameShare::Leftover(WorkingPerFrame, PiecesPerFrame, PiecesBesideOtherWork);
    WorkSoFar before;
    co_await NextFrame({}, WorkingPhase);
    // What the frame's other work did before the share counts against it, as what its own pieces do.
    share.CountMore(before.PiecesSince());
    for (; _next < _pieces.size(); ++_next) {
        while (share.IsOver()) {
            before = {};
            co_await NextFrame({}, WorkingPhase);
            share.Renew();
            share.CountMore(before.PiecesSince());
        }
        before = {};
        if (!TryRun(_next))
            co_return;
        share.CountMore(before.PiecesSince());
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
