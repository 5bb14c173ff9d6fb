#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <vector>

namespace Pelagrin {

struct WaveFile {
    int Channels = 0;
    int SampleRate = 0;
    std::vector<std::int16_t> Samples;

    /// Reads the one form that the baker writes: 16-bit mono or stereo, with the plain 44-byte header.
    static std::optional<WaveFile> Read(const std::filesystem::path& path);
};

/// A wave file read piece by piece, so that a long one (music) never sits in memory whole.
class WaveStream {
public:
    /// Of the same form as `WaveFile::Read` takes.
    static std::optional<WaveStream> Open(const std::filesystem::path& path);

    int Channels() const { return _channels; }
    int SampleRate() const { return _sampleRate; }
    /// Whole frames (a sample of each channel).
    std::size_t FrameCount() const { return _dataBytes / (sizeof(std::int16_t) * _channels); }

    /// Fills `samples` with whole frames from where the last read stopped and answers how many samples it wrote:
    /// when `loop`, it goes on from the start at the end, else it writes fewer, and at the end none.
    std::size_t Read(std::span<std::int16_t> samples, bool loop);

private:
    WaveStream(std::ifstream file, int channels, int sampleRate, std::uint32_t dataBytes);

    std::ifstream _file;
    int _channels;
    int _sampleRate;
    std::uint32_t _dataBytes;
    std::uint32_t _position = 0;
};

}
