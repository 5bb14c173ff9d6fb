/*
 * Loads 16-bit wave files that have one fixed 44-byte header, either whole or piece by piece. Both
 * ways read the header straight into a struct and answer nothing when its form differs. A stream
 * then keeps its file open along with a byte position in the sample data, and each read seeks
 * there, fills the caller's span and moves the position on.
 */
#include "engine/audio/wave_file.h"

#include <algorithm>
#include <bit>
#include <fstream>
#include <string_view>

namespace Pelagrin {

namespace {

// Filled by a raw read, so the order and width of the fields are the file's layout.
struct WaveHeader {
    char Riff[4];
    std::uint32_t RiffSize;
    char WaveFormat[8];
    std::uint32_t FormatSize;
    std::uint16_t Encoding;
    std::uint16_t Channels;
    std::uint32_t SampleRate;
    std::uint32_t BytesPerSecond;
    std::uint16_t BytesPerFrame;
    std::uint16_t BitsPerSample;
    char Data[4];
    std::uint32_t DataSize;

    // The data must follow the format block directly: with another chunk between them, `Data`
    // holds that chunk's tag and the file is refused.
    bool IsSupported() const {
        return std::string_view(WaveFormat, 8) == "WAVEfmt " && std::string_view(Data, 4) == "data" &&
               BitsPerSample == 16 && (Channels == 1 || Channels == 2);
    }
};

static_assert(sizeof(WaveHeader) == 44 && std::endian::native == std::endian::little);

}

WaveStream::WaveStream(std::ifstream file, int channels, int sampleRate, std::uint32_t dataBytes)
    : _file(std::move(file)), _channels(channels), _sampleRate(sampleRate), _dataBytes(dataBytes) {}

std::optional<WaveStream> WaveStream::Open(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    WaveHeader header{};
    if (!file.read(reinterpret_cast<char*>(&header), sizeof header) || !header.IsSupported()) {
        return std::nullopt;
    }
    // Rounds the data down to whole frames: 10 bytes of stereo become 10 / 4 * 4 = 8.
    const std::uint32_t frameBytes = sizeof(std::int16_t) * header.Channels;
    return WaveStream(std::move(file), header.Channels, static_cast<int>(header.SampleRate),
                      header.DataSize / frameBytes * frameBytes);
}

std::size_t WaveStream::Read(std::span<std::int16_t> samples, bool loop) {
    const std::size_t frameSamples = static_cast<std::size_t>(_channels);
    std::size_t written = 0;
    while (written + frameSamples <= samples.size()) {
        if (_position >= _dataBytes) {
            // Without the check for zero, looping over empty data would never end.
            if (!loop || _dataBytes == 0)
                break;
            _position = 0;
        }
        const std::size_t wanted = (samples.size() - written) / frameSamples * frameSamples;
        const std::size_t left = (_dataBytes - _position) / sizeof(std::int16_t);
        // Both counts are whole frames, so the channels cannot swap places after a short piece.
        const std::size_t count = std::min(wanted, left);
        // A stream that has failed ignores a seek, so without this a cut file could not loop.
        _file.clear();
        _file.seekg(static_cast<std::streamoff>(sizeof(WaveHeader) + _position));
        if (!_file.read(reinterpret_cast<char*>(samples.data() + written),
                        static_cast<std::streamsize>(count * sizeof(std::int16_t)))) {
            // A file cut short ends where it was cut.
            _dataBytes = _position;
            break;
        }
        written += count;
        _position += static_cast<std::uint32_t>(count * sizeof(std::int16_t));
    }
    return written;
}

std::optional<WaveFile> WaveFile::Read(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    WaveHeader header{};
    if (!file.read(reinterpret_cast<char*>(&header), sizeof header) || !header.IsSupported()) {
        return std::nullopt;
    }
    WaveFile wave{header.Channels, static_cast<int>(header.SampleRate)};
    wave.Samples.resize(header.DataSize / sizeof(std::int16_t));
    const auto bytes = static_cast<std::streamsize>(wave.Samples.size() * sizeof(std::int16_t));
    // Unlike a stream, which plays what there is, a file shorter than its header claims gives
    // nothing.
    if (!file.read(reinterpret_cast<char*>(wave.Samples.data()), bytes)) {
        return std::nullopt;
    }
    return wave;
}

}
