#include "engine/audio/wave_file.h"

#include <bit>
#include <fstream>
#include <string_view>

namespace Pelagrin {

namespace {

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

    bool IsSupported() const {
        return std::string_view(WaveFormat, 8) == "WAVEfmt " && std::string_view(Data, 4) == "data" &&
               BitsPerSample == 16 && (Channels == 1 || Channels == 2);
    }
};

static_assert(sizeof(WaveHeader) == 44 && std::endian::native == std::endian::little);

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
    if (!file.read(reinterpret_cast<char*>(wave.Samples.data()), bytes)) {
        return std::nullopt;
    }
    return wave;
}

}
