// The voice pack the build recorded: a name and a recording for every face of
// sets 1 to 18, each decoded the way the game decodes it (SDL_mixer) and
// checked for silence, clipping and length; and a damaged or oversized entry
// is refused like a card pack's.
#include "app/main_window.h"
#include "art/card_library.h"
#include "art/recording_length.h"
#include "tests/board_play.h"
#include "tests/crafted_recordings.h"
#include "tools/make_art/card_names.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <zip.h>

#include <array>
#include <cmath>
#include <fstream>

namespace tg::test {
namespace {

// The face counts of the 18 card sets.
constexpr std::array<int, 18> faceCounts{26, 20, 25, 18, 19, 24, 22, 24, 18, 18, 52, 18, 47, 30, 19, 22, 38, 26};
constexpr int rate = 16000;

struct Heard {
    double seconds = 0;
    double rmsDb = -1000;
    std::size_t fullScale = 0; // samples at the very top or bottom
};

// SDL_mixer with SDL's silent driver, at the recordings' own rate.
class Decoder {
public:
    Decoder()
    {
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (SDL_Init(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(rate, AUDIO_S16SYS, 1, 1024) != 0)
            throw Error(std::string("No audio to decode with: ") + SDL_GetError());
    }
    ~Decoder()
    {
        Mix_CloseAudio();
        SDL_Quit();
    }
    std::optional<Heard> hear(const std::vector<std::uint8_t>& bytes) const
    {
        Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
        if (!chunk)
            return std::nullopt;
        const auto* samples = reinterpret_cast<const std::int16_t*>(chunk->abuf);
        const std::size_t count = chunk->alen / 2;
        Heard heard;
        double sum = 0;
        for (std::size_t i = 0; i < count; ++i) {
            sum += double(samples[i]) * samples[i];
            heard.fullScale += samples[i] >= 32767 || samples[i] <= -32768 ? 1 : 0;
        }
        heard.seconds = double(count) / rate;
        heard.rmsDb = count ? 20 * std::log10(std::sqrt(sum / double(count)) / 32768.0) : -1000;
        Mix_FreeChunk(chunk);
        return heard;
    }
};

TEST(VoicePack, EveryFaceOfEverySetHasANameAndARecordingNeitherSilentClippedNorLong)
{
    const auto& sets = art::cardNames();
    ASSERT_EQ(sets.size(), faceCounts.size());
    const CardLibrary voice = CardLibrary::open(builtCardPacks() / "Voice.zip", "Bin/Voice.zip");
    ASSERT_TRUE(voice.isOpen());
    const Decoder decoder;
    double longest = 0;
    double loosestBound = 0;
    for (std::size_t s = 0; s < sets.size(); ++s) {
        const int set = static_cast<int>(s) + 1;
        ASSERT_EQ(sets[s].set, set);
        ASSERT_EQ(static_cast<int>(sets[s].faces.size()), faceCounts[s]) << "names of set " << set;
        for (int face = 1; face <= faceCounts[s]; ++face) {
            const std::string which = "set " + std::to_string(set) + ", face " + std::to_string(face) + " \"" +
                                      sets[s].faces[static_cast<std::size_t>(face - 1)].words + "\"";
            EXPECT_FALSE(std::string(sets[s].faces[static_cast<std::size_t>(face - 1)].words).empty()) << which;
            const std::vector<std::uint8_t> recording = voice.readRecording(set, face + 100);
            const std::optional<Heard> heard = decoder.hear(recording);
            ASSERT_TRUE(heard) << which << " does not decode: " << Mix_GetError();
            // What its pages state, and the bound on what it can decode to, hold for what it does decode to.
            const RecordingLength length = measureRecording(recording);
            EXPECT_EQ(length.rate, static_cast<std::uint32_t>(rate)) << which;
            EXPECT_NEAR(static_cast<double>(length.samples) / rate, heard->seconds, 0.01) << which;
            EXPECT_GE(static_cast<double>(length.mostSamples) / rate, heard->seconds) << which;
            loosestBound = std::max(loosestBound, static_cast<double>(length.mostSamples) / rate / heard->seconds);
            EXPECT_LE(heard->seconds, 1.5) << which;
            EXPECT_GE(heard->seconds, 0.1) << which << ": no word is said so fast";
            EXPECT_GE(heard->rmsDb, -30.0) << which << " is as good as silent";
            EXPECT_EQ(heard->fullScale, 0u) << which << " is clipped";
            longest = std::max(longest, heard->seconds);
        }
    }
    // The letters say their letter once, whatever its case: a and A are one recording.
    for (int letter = 1; letter <= 26; ++letter)
        EXPECT_EQ(voice.readRecording(11, 100 + letter), voice.readRecording(11, 126 + letter)) << "letter " << letter;
    RecordProperty("longest_name_ms", static_cast<int>(longest * 1000));
    // How far the bound on the decoded length may lie above a name's true length.
    RecordProperty("loosest_decoded_bound_percent", static_cast<int>(loosestBound * 100));
}

// A voice pack with every face of set 1: face 1's recording as given, first
// and stored uncompressed (so its bytes can be damaged in place), the others the build's.
void writeVoicePack(const std::filesystem::path& file, const std::vector<std::uint8_t>& recording)
{
    const CardLibrary built = CardLibrary::open(builtCardPacks() / "Voice.zip", "Bin/Voice.zip");
    std::vector<std::vector<std::uint8_t>> others;
    for (int face = 2; face <= faceCounts[0]; ++face)
        others.push_back(built.readRecording(1, 100 + face));
    int code = 0;
    zip_t* archive = zip_open(file.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    zip_source_t* source = zip_source_buffer(archive, recording.data(), recording.size(), 0);
    const zip_int64_t index = zip_file_add(archive, "Set1/101.ogg", source, 0);
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    for (std::size_t i = 0; i < others.size(); ++i) {
        zip_source_t* other = zip_source_buffer(archive, others[i].data(), others[i].size(), 0);
        zip_file_add(archive, ("Set1/" + std::to_string(102 + i) + ".ogg").c_str(), other, 0);
    }
    if (zip_close(archive) != 0)
        throw Error("Could not write " + file.string());
}

// The build's first name repeated: long enough to be refused however its pages state it.
constexpr int repeats = 40;

TEST(VoicePack, ARecordingIsMeasuredFromItsPagesAndALongOneRefusedBeforeItIsDecoded)
{
    const std::vector<std::uint8_t> good = CardLibrary::open(builtCardPacks() / "Voice.zip", "Bin/Voice.zip").readRecording(1, 101);
    const std::uint64_t goodSamples = statedSamples(good);
    ASSERT_GT(goodSamples, 0u);
    const std::vector<std::uint8_t> cut(good.begin(), good.end() - 100);
    const std::string notVorbis = oggPage("hello", 0x02, 0, 0);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* says;
    };
    const Case cases[] = {
        {"133 minutes stated", repeatedRecording(good, 1, 133ull * 60 * rate), "it lasts 7980.0 s, and a name lasts at most 3.0 s"},
        {"a long recording that states its length", repeatedRecording(good, repeats, goodSamples * repeats), "it lasts "},
        {"a long recording whose pages state 1 s", repeatedRecording(good, repeats, rate),
         "it states 1.0 s but holds sound for up to "},
        {"no Ogg at all", std::vector<std::uint8_t>(4000, 'R'), "it is not an Ogg stream"},
        {"cut short", cut, "it is cut short"},
        {"Ogg without Vorbis", std::vector<std::uint8_t>(notVorbis.begin(), notVorbis.end()), "it is not Ogg Vorbis"},
    };
    const Decoder decoder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        try {
            checkNameRecording(c.bytes);
        } catch (const Error& refused) {
            error = refused.what();
        }
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    // The long ones are truly long: what the bound keeps from the sound thread.
    for (const std::size_t i : {1u, 2u}) {
        const std::optional<Heard> heard = decoder.hear(cases[i].bytes);
        ASSERT_TRUE(heard) << cases[i].what;
        EXPECT_GT(heard->seconds, 4 * kLongestNameSeconds) << cases[i].what;
    }
    EXPECT_NO_THROW(checkNameRecording(good));
}

TEST(VoicePack, ADamagedOversizedOrLongRecordingIsToldAtTheStartAndNeverAtACard)
{
    const std::vector<std::uint8_t> good = CardLibrary::open(builtCardPacks() / "Voice.zip", "Bin/Voice.zip").readRecording(1, 101);
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> write;
        const char* says;
    };
    const Case cases[] = {
        {"a recording larger than any name", [](const std::filesystem::path& file) {
             writeVoicePack(file, std::vector<std::uint8_t>(300 * 1024, 7));
         }, "too large"},
        {"a recording whose bytes no longer match their checksum", [&](const std::filesystem::path& file) {
             writeVoicePack(file, good);
             std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
             std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
             // The entry's data follows its 30-byte local header and its name.
             const std::size_t at = 30 + std::string("Set1/101.ogg").size() + good.size() / 2;
             f.seekp(static_cast<std::streamoff>(at));
             f.put(static_cast<char>(bytes[at] ^ 0x5A));
         }, "damaged"},
        {"a recording of 133 minutes", [&](const std::filesystem::path& file) {
             writeVoicePack(file, repeatedRecording(good, 1, 133ull * 60 * rate));
         }, "damaged (it lasts 7980.0 s"},
        {"a long recording whose pages state 1 s", [&](const std::filesystem::path& file) {
             writeVoicePack(file, repeatedRecording(good, repeats, rate));
         }, "damaged (it states 1.0 s"},
        {"no entry for the face", [](const std::filesystem::path& file) {
             int code = 0;
             zip_t* archive = zip_open(file.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
             zip_dir_add(archive, "Set2", 0);
             zip_close(archive);
         }, "missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HarnessOptions options = withValues({{"Set", 1}});
        options.leaveOutPacks = {"Voice.zip"};
        options.prepare = [&, before = options.prepare](SettingsStore& store, const std::filesystem::path& folder) {
            before(store, folder);
            c.write(folder / "Bin" / "Voice.zip");
        };
        Harness h(options);
        // Told as the game shows, where the parent who started it is, before any card.
        ASSERT_TRUE(h.messageBoxShowing());
        ASSERT_EQ(h.messageBoxes().size(), 1u);
        const std::string message = h.messageBoxes().back().text;
        EXPECT_NE(message.find("face 1 of card set 1"), std::string::npos) << message;
        EXPECT_NE(message.find("Voice.zip"), std::string::npos) << message;
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
        EXPECT_NE(message.find("stay silent"), std::string::npos) << message;
        h.dismissMessageBox();
        for (int k = 1; k <= 4; ++k)
            h.get<ui::Picture>(cellName(4, k)).setTag(1);
        h.click("img4_1");
        EXPECT_FALSE(h.messageBoxShowing()) << "never a box at a child's card";
        EXPECT_TRUE(h.namesSpoken().empty());
    }
}

} // namespace
} // namespace tg::test
