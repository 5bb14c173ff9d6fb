#pragma once

#include "runtime/loop.h"

#include <functional>

namespace Pelagrin::Game::Entry {

/// What the launch does while the loader shows, a share of each frame beside the rest of the start, so that the loader
/// goes on moving and the start is not held up: the checks of the shipped content on which the start stops, which the
/// first state waits for (and the asset system, where it may take up downloaded content). It is a list of pieces,
/// each small enough to share a frame with others, such as one file's check; a piece may add more pieces, as the
/// listing of a kind of file adds a check of each. Any kind of work fits in as pieces.
class LaunchWork final : public Object {
public:
    using Piece = std::function<void()>;

    /// Runs after the pieces added before it, also when it is added while they run.
    void Add(Piece piece);
    /// Holds what a piece read until the last piece has run, so that later pieces that read the same find it there: a
    /// character's skeleton, read with its definition and again with each scene that it plays in.
    void Keep(Ref<Object> read) { _kept.push_back(std::move(read)); }
    /// Runs the pieces from the next frame on. A piece that throws ends the run with its failure (`Loop::EndWith`),
    /// and the rest are not run.
    void Start();
    /// Done when every piece has run; never, when one has failed.
    Task<> Done() const { return _done.GetTask(); }

    /// For tests: the pieces run so far, and all of them.
    size_t PiecesRun() const { return _next; }
    size_t PieceCount() const { return _pieces.size(); }

private:
    Task<> Run();
    /// Whether the piece ran through.
    bool TryRun(size_t index);

    std::vector<Piece> _pieces;
    size_t _next = 0;
    std::vector<Ref<Object>> _kept;
    CompletionSource<> _done;
};

}
