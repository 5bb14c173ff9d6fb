/*
 * Counts open connections and, when they reach the capacity or files run out, ends the one idle
 * longest to make room for another. A caller asks MakeRoom first, then holds a Slot from Open
 * while the connection lives and an IdleMark from Idle while it waits. Slots and marks share
 * ownership of the state, so they may outlive the Connections object. The state has no lock, so
 * calls must not overlap.
 */
#include "connections.h"

#include "log.h"

#include <array>
#include <fmt/format.h>
#include <optional>

namespace Pelagrin::Server {

namespace {

using Clock = std::chrono::steady_clock;

/// The least time between two lines that say the server has come to the limit: one that stays near it says so once.
constexpr auto LimitLinesApart = std::chrono::minutes(1);

}

struct Connections::State {
    struct IdleConnection {
        Clock::time_point Since;
        EndIdle End;
    };

    using IdleList = std::map<std::uint64_t, IdleConnection>;

    std::size_t Capacity;
    std::size_t Count = 0;
    /// The connections that may give way, those waiting longest first: for a request, then for the rest of one.
    std::array<IdleList, 2> Idle;
    // Ids only grow, which keeps each map in order of waiting time, oldest first.
    std::uint64_t NextIdle = 1;

    IdleList& IdleOf(Waiting waiting) { return Idle[static_cast<std::size_t>(waiting)]; }

    /// From the first time at the limit until a quarter of the capacity is free again.
    bool AtLimit = false;
    // Whether the current stay at the limit was logged; Release logs the end of a stay only if its
    // start was.
    bool Said = false;
    std::optional<Clock::time_point> LastSaid;
    std::size_t Ended = 0;
    std::size_t Waits = 0;

    // Acts once per stay at the limit. After a line at 0:00, a new stay at 0:40 is silent and one
    // at 1:10 is logged, as silent stays do not move LastSaid.
    void MeetLimit(const std::string& why) {
        if (std::exchange(AtLimit, true))
            return;
        const Clock::time_point now = Clock::now();
        Said = !LastSaid || now - *LastSaid >= LimitLinesApart;
        if (!Said)
            return;
        LastSaid = now;
        LogLine("warn", fmt::format("{}: {} connections are open, of the {} that the open-file limit leaves; the ones "
                                    "idle longest are closed to make room, and while none is idle new connections "
                                    "wait",
                                    why, Count, Capacity));
    }

    /// One that has sent nothing gives way before one that has sent part of its request.
    bool EndOldestIdle() {
        if (EndOldest(IdleOf(Waiting::Request), IdleGrace) || EndOldest(IdleOf(Waiting::RestOfRequest), PartGrace))
            return true;
        ++Waits;
        return false;
    }

    bool EndOldest(IdleList& idle, Clock::duration grace) {
        const Clock::time_point idleSince = Clock::now() - grace;
        // The entries are in order of age, so the first one still within its grace ends the
        // search.
        for (auto each = idle.begin(); each != idle.end() && each->second.Since <= idleSince;) {
            // The entry is taken out before End runs, since End may drop the connection's
            // IdleMark: its Clear then finds nothing to erase, and the function is not destroyed
            // while it runs.
            auto node = idle.extract(each++);
            if (node.mapped().End()) {
                ++Ended;
                return true;
            }
            // It has sent something since; it leaves the list when it reads it.
            idle.insert(std::move(node));
        }
        return false;
    }

    void Release() {
        --Count;
        // The gap keeps a count that hovers at the limit from starting a new stay each time: with
        // a capacity of 100, the stay ends at 75.
        if (!AtLimit || Count > Capacity * 3 / 4)
            return;
        if (Said)
            LogLine("info",
                    fmt::format("{} connections are open, of {}: {} idle ones were closed to make room, and new "
                                "connections were held back {} times",
                                Count, Capacity, Ended, Waits));
        AtLimit = false;
        Ended = Waits = 0;
    }
};

std::size_t Connections::CapacityFor(std::size_t fileLimit) {
    // 1024 files leave 960 connections, and 100 leave 50. Halving small limits keeps the unsigned
    // subtraction from wrapping below 64.
    return fileLimit > 2 * ReservedFiles ? fileLimit - ReservedFiles : fileLimit / 2;
}

bool Connections::IsBehind(Clock::duration taken, std::size_t bytes) {
    // A request with 80 KiB received is allowed 4 + 10 = 14 seconds.
    return taken >= PartGrace + std::chrono::duration_cast<Clock::duration>(
                                    std::chrono::duration<double>(static_cast<double>(bytes) / PartBytesPerSecond));
}

Connections::Connections(std::size_t capacity) : _state(std::make_shared<State>(State{.Capacity = capacity})) {}

Connections::Slot& Connections::Slot::operator=(Slot&& other) noexcept {
    if (this != &other) {
        // The connection held so far is given back first; otherwise its count would never go down.
        if (_state)
            _state->Release();
        _state = std::move(other._state);
    }
    return *this;
}

Connections::Slot::~Slot() {
    if (_state)
        _state->Release();
}

Connections::IdleMark::IdleMark(IdleMark&& other) noexcept
    : _state(std::move(other._state)), _waiting(other._waiting), _id(std::exchange(other._id, 0)) {}

Connections::IdleMark& Connections::IdleMark::operator=(IdleMark&& other) noexcept {
    if (this != &other) {
        Clear();
        _state = std::move(other._state);
        _waiting = other._waiting;
        _id = std::exchange(other._id, 0);
    }
    return *this;
}

void Connections::IdleMark::Clear() {
    // A mark that was moved from or cleared has no state, so clearing twice does no harm, nor does
    // clearing one whose entry EndOldest has already removed.
    if (_state)
        _state->IdleOf(_waiting).erase(_id);
    _state.reset();
}

Connections::Slot Connections::Open() {
    // Counts without checking the capacity; that is MakeRoom's part, before the connection is
    // taken.
    ++_state->Count;
    return Slot(_state);
}

Connections::IdleMark Connections::Idle(EndIdle end, Waiting waiting) {
    const std::uint64_t id = _state->NextIdle++;
    _state->IdleOf(waiting).emplace(id, State::IdleConnection{Clock::now(), std::move(end)});
    return IdleMark(_state, waiting, id);
}

bool Connections::MakeRoom() {
    if (_state->Count < _state->Capacity)
        return true;
    _state->MeetLimit("at the limit of open connections");
    // Ending a connection does not lower the count here; that happens when its Slot is released.
    return _state->EndOldestIdle();
}

bool Connections::GiveWay(const std::string& why) {
    // The count is not consulted, because files can run out below the capacity.
    _state->MeetLimit(why);
    return _state->EndOldestIdle();
}

std::size_t Connections::Capacity() const {
    return _state->Capacity;
}

std::size_t Connections::Count() const {
    return _state->Count;
}

}
