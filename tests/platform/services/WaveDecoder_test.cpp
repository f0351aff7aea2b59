// The wave decoder: IMA ADPCM decoded code by code as the format defines it (worked out by hand below),
// channels interleaved, the padding of the last block cut at the sample count, PCM read as it is, and
// every malformed file refused with a reason rather than read past its end.
#include "platform/services/WaveDecoder.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

using namespace Engine;

namespace {

using Bytes = std::vector<std::uint8_t>;

void Put(Bytes& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF));
    }
}

Bytes Chunk(const char* tag, const Bytes& body, std::uint32_t declared = 0)
{
    Bytes out(tag, tag + 4);
    Put(out, declared ? declared : static_cast<std::uint32_t>(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() % 2 == 1) {
        out.push_back(0);
    }
    return out;
}

Bytes Format(int tag, int channels, int rate, int blockAlign, int bits, int samplesPerBlock = -1)
{
    Bytes body;
    Put(body, static_cast<std::uint32_t>(tag), 2);
    Put(body, static_cast<std::uint32_t>(channels), 2);
    Put(body, static_cast<std::uint32_t>(rate), 4);
    Put(body, static_cast<std::uint32_t>(rate * blockAlign), 4);
    Put(body, static_cast<std::uint32_t>(blockAlign), 2);
    Put(body, static_cast<std::uint32_t>(bits), 2);
    if (samplesPerBlock >= 0) {
        Put(body, 2, 2);
        Put(body, static_cast<std::uint32_t>(samplesPerBlock), 2);
    }
    return Chunk("fmt ", body);
}

Bytes Riff(const std::vector<Bytes>& chunks)
{
    Bytes inner = {'W', 'A', 'V', 'E'};
    for (const Bytes& chunk : chunks) {
        inner.insert(inner.end(), chunk.begin(), chunk.end());
    }
    Bytes out = {'R', 'I', 'F', 'F'};
    Put(out, static_cast<std::uint32_t>(inner.size()), 4);
    out.insert(out.end(), inner.begin(), inner.end());
    return out;
}

Bytes Fact(std::uint32_t frames)
{
    Bytes body;
    Put(body, frames, 4);
    return Chunk("fact", body);
}

// An ADPCM block header: the first sample and the step index.
Bytes Header(std::int16_t first, int index)
{
    Bytes out;
    Put(out, static_cast<std::uint16_t>(first), 2);
    Put(out, static_cast<std::uint32_t>(index), 2);
    return out;
}

Bytes Join(std::vector<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

WaveSound Sound(std::variant<WaveSound, std::string> decoded)
{
    if (const auto* why = std::get_if<std::string>(&decoded)) {
        ADD_FAILURE() << "refused: " << *why;
        return {};
    }
    return std::get<WaveSound>(std::move(decoded));
}

// Codes 7, 7, F, 0, 0, 0, 0, 0 (low nibble first) from 0 at step index 0. By hand: code 7 adds
// 7/8 + 7 + 7/2 + 7/4 = 11 (index 0 -> 8, step 16); 7 adds 2 + 16 + 8 + 4 = 30 (index 16, step 34); F takes
// 4 + 34 + 17 + 8 = 63 (index 24, step 73); each 0 adds step/8 and lowers the index by one: 9, 8, 7, 6, 6.
const Bytes Codes = {0x77, 0x0F, 0x00, 0x00};
const std::vector<std::int16_t> Decoded = {0, 11, 41, -22, -13, -5, 2, 8, 14};

} // namespace

TEST(WaveDecoder, ImaAdpcmCodesMoveThePredictionAndTheStepAsTheFormatDefines)
{
    const Bytes file = Riff({Format(0x11, 1, 22050, 8, 4, 9), Chunk("data", Join({Header(0, 0), Codes}))});
    const WaveSound sound = Sound(DecodeWave(file));
    EXPECT_EQ(sound.samples, Decoded);
    EXPECT_EQ(sound.sampleRate, 22050);
    EXPECT_EQ(sound.channels, 1);
}

TEST(WaveDecoder, EachBlockRestartsFromItsHeaderAndTheFactChunkCutsThePadding)
{
    // Two blocks; the second starts at 1000, step index 0 again, and its codes are all 0 (7 >> 3 = 0 at step
    // 7, so the prediction holds). The fact chunk says 12 samples: three of the second block's are padding.
    const Bytes file = Riff({Format(0x11, 1, 8000, 8, 4), Fact(12),
                             Chunk("data", Join({Header(0, 0), Codes, Header(1000, 0), Bytes(4, 0x00)}))});
    std::vector<std::int16_t> expected = Decoded;
    expected.insert(expected.end(), {1000, 1000, 1000});
    EXPECT_EQ(Sound(DecodeWave(file)).samples, expected);
}

TEST(WaveDecoder, StereoAdpcmInterleavesTheChannelsGroupByGroup)
{
    // Per block: both headers, then four bytes of the left channel, four of the right.
    const Bytes file = Riff({Format(0x11, 2, 22050, 16, 4),
                             Chunk("data", Join({Header(100, 0), Header(0, 0), Bytes(4, 0x00), Codes}))});
    const WaveSound sound = Sound(DecodeWave(file));
    ASSERT_EQ(sound.samples.size(), 18u);
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(sound.samples[2 * i], 100) << i;
        EXPECT_EQ(sound.samples[2 * i + 1], Decoded[i]) << i;
    }
}

TEST(WaveDecoder, APredictionThatWouldOverflowStopsAtTheEdgeOfSixteenBits)
{
    const Bytes file = Riff(
        {Format(0x11, 1, 22050, 8, 4), Chunk("data", Join({Header(32760, 88), {0x77, 0xFF, 0xFF, 0xFF}}))});
    const WaveSound sound = Sound(DecodeWave(file));
    ASSERT_EQ(sound.samples.size(), 9u);
    EXPECT_EQ(sound.samples[1], 32767);
    EXPECT_EQ(sound.samples[2], 32767);
    EXPECT_EQ(sound.samples.back(), -32768);
}

TEST(WaveDecoder, PcmIsReadAsItIs)
{
    Bytes pcm16;
    for (int v : {0, 1000, -1000, 32767, -32768}) {
        Put(pcm16, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)), 2);
    }
    EXPECT_EQ(Sound(DecodeWave(Riff({Format(1, 1, 44100, 2, 16), Chunk("data", pcm16)}))).samples,
              (std::vector<std::int16_t>{0, 1000, -1000, 32767, -32768}));
    // 8-bit PCM is unsigned around 128; an odd-sized chunk is padded to an even size.
    EXPECT_EQ(Sound(DecodeWave(Riff({Format(1, 1, 8000, 1, 8), Chunk("data", {128, 255, 0})}))).samples,
              (std::vector<std::int16_t>{0, 127 * 256, -128 * 256}));
}

TEST(WaveDecoder, ADataChunkCutShortPlaysAsFarAsItGoes)
{
    // The data chunk says 64 bytes; the file holds one block of 8.
    const Bytes file = Riff({Format(0x11, 1, 22050, 8, 4), Chunk("data", Join({Header(0, 0), Codes}), 64)});
    EXPECT_EQ(Sound(DecodeWave(file)).samples, Decoded);
}

TEST(WaveDecoder, MalformedFilesAreRefusedWithAReason)
{
    const Bytes adpcm = Chunk("data", Join({Header(0, 0), Codes}));
    const struct {
        const char* what;
        Bytes file;
        const char* reason;
    } cases[] = {
        {"not a RIFF file", {'n', 'o', 'p', 'e'}, "not a WAV file"},
        {"no format", Riff({adpcm}), "the data comes before the format chunk"},
        {"no data", Riff({Format(1, 1, 8000, 2, 16)}), "no data chunk"},
        {"nothing", Riff({}), "no format chunk"},
        {"floating point", Riff({Format(3, 1, 8000, 4, 32), adpcm}), "format tag 3 is not read here"},
        {"24-bit PCM", Riff({Format(1, 1, 8000, 3, 24), adpcm}), "24-bit PCM is not read here"},
        {"no channels", Riff({Format(1, 0, 8000, 2, 16), adpcm}), "names no channels"},
        {"odd block", Riff({Format(0x11, 1, 8000, 7, 4), adpcm}), "block layout"},
        {"wrong samples per block", Riff({Format(0x11, 1, 8000, 8, 4, 10), adpcm}), "samples per block"},
        {"step index past the table",
         Riff({Format(0x11, 1, 8000, 8, 4), Chunk("data", Join({Header(0, 89), Codes}))}), "step index 89"},
        {"chunk past the end", Riff({Chunk("LIST", {1, 2}, 4000)}), "runs past the end"},
    };
    for (const auto& c : cases) {
        const auto decoded = DecodeWave(c.file);
        const auto* why = std::get_if<std::string>(&decoded);
        ASSERT_NE(why, nullptr) << c.what;
        EXPECT_NE(why->find(c.reason), std::string::npos) << c.what << ": " << *why;
    }
}

TEST(WaveDecoder, TheShippedSoundsAreAdpcmAtAQuarterOfTheirSixteenBitSize)
{
    for (const auto& entry : std::filesystem::directory_iterator(SPLITRAIL_SOURCE_DIR "/assets/sounds")) {
        std::ifstream in(entry.path(), std::ios::binary);
        const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GT(bytes.size(), 22u);
        EXPECT_EQ(bytes[20], 0x11) << entry.path() << " is not IMA ADPCM";
        const WaveSound sound = Sound(DecodeWave(bytes));
        EXPECT_EQ(sound.channels, 1) << entry.path();
        EXPECT_EQ(sound.sampleRate, 22050) << entry.path();
        // A quarter of 16 bits a sample, with each block's 4-byte header and the last block's padding.
        EXPECT_LT(bytes.size(), sound.samples.size() * 2 / 4 * 101 / 100 + 600) << entry.path();
    }
}
