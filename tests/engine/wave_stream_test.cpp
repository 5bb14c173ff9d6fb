/*
 * Writes a tiny stereo wave file by hand and reads it back through WaveStream in pieces that do
 * not match its length. The samples count up, so each value read tells its own place in the file.
 */
#include "engine/audio/wave_file.h"

#include <gmock/gmock.h>

#include <cstring>
#include <numeric>

#include "runtime/files.h"

namespace Pelagrin {
namespace {

/// A stereo file of `frames` frames whose samples count up from 0.
std::filesystem::path WriteStereo(const std::filesystem::path& folder, int frames) {
    // Two samples a frame, so 5 frames hold 0 to 9.
    std::vector<std::int16_t> samples(static_cast<size_t>(frames) * 2);
    std::iota(samples.begin(), samples.end(), std::int16_t{0});
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * sizeof(std::int16_t));
    // The four dots stand where the format has the file's size, so the reader must open a file
    // whose size there is wrong.
    std::string header = "RIFF....WAVEfmt ";
    // Copies the value's bytes as they lie in memory. The argument's type sets the width of the
    // field, and the machine must be little-endian, as the format is.
    const auto append = [&header](auto value) { header.append(reinterpret_cast<const char*>(&value), sizeof value); };
    append(std::uint32_t{16});
    append(std::uint16_t{1});
    append(std::uint16_t{2});
    append(std::uint32_t{44'100});
    // Bytes a second: each frame takes 4, two channels of 16 bits.
    append(std::uint32_t{44'100 * 4});
    append(std::uint16_t{4});
    append(std::uint16_t{16});
    header += "data";
    append(dataBytes);
    const std::filesystem::path path = folder / "music.wav";
    std::ofstream file(path, std::ios::binary);
    file.write(header.data(), static_cast<std::streamsize>(header.size()));
    file.write(reinterpret_cast<const char*>(samples.data()), dataBytes);
    return path;
}

}

TEST(WaveStreamTest, ReadsPieceByPieceInWholeFramesAndLoopsOrEnds) {
    const Files::TemporaryFolder folder;
    const std::filesystem::path path = WriteStereo(folder.Path(), 5);
    std::optional<WaveStream> stream = WaveStream::Open(path);
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->Channels(), 2);
    EXPECT_EQ(stream->SampleRate(), 44'100);
    EXPECT_EQ(stream->FrameCount(), 5u);

    std::vector<std::int16_t> piece(7); // Room for three frames and a half: only whole frames are written.
    // Read counts samples, not frames.
    ASSERT_EQ(stream->Read(piece, true), 6u);
    EXPECT_THAT(std::span(piece).first(6), testing::ElementsAre(0, 1, 2, 3, 4, 5));
    ASSERT_EQ(stream->Read(piece, true), 6u) << "goes on from the start";
    EXPECT_THAT(std::span(piece).first(6), testing::ElementsAre(6, 7, 8, 9, 0, 1));

    // The loop left off after sample 1, so this starts at 2 and leaves only 8 and 9 for the next
    // read.
    ASSERT_EQ(stream->Read(piece, false), 6u);
    EXPECT_THAT(std::span(piece).first(6), testing::ElementsAre(2, 3, 4, 5, 6, 7));
    ASSERT_EQ(stream->Read(piece, false), 2u) << "stops at the end";
    EXPECT_EQ(piece[1], 9);
    EXPECT_EQ(stream->Read(piece, false), 0u);
    EXPECT_EQ(stream->Read(piece, true), 6u) << "and may start again";
    EXPECT_EQ(piece[0], 0);

    // The temporary stream closes at the end of the statement, so the text is on disk before Open
    // looks.
    std::ofstream(folder.Path() / "text.wav") << "not a sound";
    EXPECT_FALSE(WaveStream::Open(folder.Path() / "text.wav"));
    EXPECT_FALSE(WaveStream::Open(folder.Path() / "missing.wav"));
}

}
