#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Pelagrin::Server {

/// Keeps the open connections within what the open-file limit leaves them, with files to spare for the data, its
/// journal and the log. At the limit a connection that has waited for a while for a request, and has sent nothing of
/// it, gives way to a new one, the one idle longest first; so does one whose request has been coming for a few seconds
/// and is not whole yet, however often a byte of it comes. While none can, new connections wait in the listening
/// queue.
class Connections {
    struct State;

public:
    /// Files kept back from the connections.
    static constexpr std::size_t ReservedFiles = 64;
    /// How long a connection is left to send its request before it may give way: on a busy machine a client may take
    /// a while between its connection and its request.
    static constexpr auto IdleGrace = std::chrono::seconds(1);
    /// How long a request may take to come whole, from its first bytes, before its connection may give way, and how
    /// much longer for each `PartBytesPerSecond` of it that has come: a request that comes at a byte a second is held
    /// back, while a save of a megabyte on a slow network comes whole.
    static constexpr auto PartGrace = std::chrono::seconds(4);
    static constexpr std::size_t PartBytesPerSecond = 8 * 1024;
    /// Whether a request that has been coming for so long, with so many bytes of it come, is behind.
    static bool IsBehind(std::chrono::steady_clock::duration taken, std::size_t bytes);

    /// What a connection that may give way waits for.
    enum class Waiting { Request, RestOfRequest };
    /// Ends an idle connection that is to give way, or answers false when it has something to read after all.
    using EndIdle = std::function<bool()>;

    /// As many connections as `fileLimit` files leave.
    static std::size_t CapacityFor(std::size_t fileLimit);

    explicit Connections(std::size_t capacity);

    /// Counts one open connection for as long as it is held.
    class Slot {
    public:
        Slot() = default;
        Slot(Slot&& other) noexcept = default;
        Slot& operator=(Slot&& other) noexcept;
        ~Slot();

    private:
        friend Connections;
        explicit Slot(std::shared_ptr<State> state) : _state(std::move(state)) {}
        std::shared_ptr<State> _state;
    };

    /// Marks a connection as idle for as long as it is held, with what ends it.
    class IdleMark {
    public:
        IdleMark() = default;
        IdleMark(IdleMark&& other) noexcept;
        IdleMark& operator=(IdleMark&& other) noexcept;
        ~IdleMark() { Clear(); }
        void Clear();

    private:
        friend Connections;
        IdleMark(std::shared_ptr<State> state, Waiting waiting, std::uint64_t id)
            : _state(std::move(state)), _waiting(waiting), _id(id) {}
        std::shared_ptr<State> _state;
        Waiting _waiting = Waiting::Request;
        std::uint64_t _id = 0;
    };

    Slot Open();
    IdleMark Idle(EndIdle end, Waiting waiting = Waiting::Request);

    /// Whether one more connection may be taken: true below the capacity, or once the connection idle longest has
    /// been ended to make room; false when the capacity is full and none is idle.
    bool MakeRoom();
    /// After a connection could not be taken for want of files: ends the connection idle longest, or answers false
    /// when none is idle. `why` is what the system said.
    bool GiveWay(const std::string& why);

    std::size_t Capacity() const;
    std::size_t Count() const;

private:
    std::shared_ptr<State> _state;
};

}
