// The sound generator (TG_MAKE_SOUNDS_PATH): every sound of the game as a
// 16-bit mono WAVE of its length, audible but never loud, starting and ending
// at silence, each different from the others of its kind, and the same bytes
// on every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>
#include <vector>

#ifndef TG_MAKE_SOUNDS_PATH
#error "TG_MAKE_SOUNDS_PATH must name the built make_sounds program"
#endif

namespace fs = std::filesystem;

namespace {

constexpr int kSampleRate = 22050;
// Half of full scale: -6 dBFS.
constexpr int kPeakLimit = 16384;
// About -40 dBFS: anything quieter is as good as silent through a small speaker.
constexpr double kAudibleRms = 300.0;
// First and last samples at most this far from zero.
constexpr int kNearSilence = 64;
// Mean difference between the sketches of two sounds (see sketchDistance)
// below which a child would hear them as the same.
constexpr double kDistinctByEar = 0.12;

// The nominal length of a sound; the length test allows 5 percent either way.
struct Expected {
    std::string name;
    double seconds;
};

const std::vector<Expected> kSounds = {
    {"CLICK1", 0.18}, {"CLICK2", 0.10}, {"CLICK3", 0.06}, {"SMATCH1", 0.99}, {"SMATCH2", 0.75}, {"NO1", 0.50},
    {"NO2", 0.52},    {"NO3", 0.30},    {"NO4", 0.62},    {"NO5", 0.52},     {"NO6", 0.62},     {"PICK1", 0.22},
    {"PICK2", 0.42},  {"FIN1", 5.96},   {"FIN2", 6.16},   {"FIN3", 4.99},    {"FIN4", 5.41},    {"FIN5", 6.24},
    {"FIN6", 10.30},  {"FIN7", 6.93},   {"FIN8", 8.49},   {"DEFAULT", 0.25},
};

// Sounds that must differ from each other, by the prefix of their names.
const std::vector<std::string> kGroups = {"CLICK", "SMATCH", "NO", "PICK", "FIN"};

std::vector<std::uint8_t> readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads a little-endian number of up to four bytes, taking the highest byte first: 22 56 00 00 in
// hex becomes 0x5622, which is 22050. The caller must make sure that at + size lies within the
// bytes.
std::uint32_t little(const std::vector<std::uint8_t>& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
    }
    return value;
}

// Either valid is true and samples holds the sound, or problem says why not and samples is empty.
struct Wave {
    bool valid = false;
    std::string problem;
    std::vector<int> samples;
};

// Reads a RIFF WAVE file, accepting only 16-bit mono PCM at 22050 Hz.
Wave readWave(const std::vector<std::uint8_t>& bytes) {
    Wave wave;
    const auto tag = [&](std::size_t at) { return std::string(bytes.begin() + at, bytes.begin() + at + 4); };
    // The size is tested first, since tag() reads four bytes without checking that they exist.
    if (bytes.size() < 12 || tag(0) != "RIFF" || tag(8) != "WAVE") {
        wave.problem = "not a RIFF WAVE file";
        return wave;
    }
    // The RIFF size leaves out the first eight bytes, the tag and the size field itself.
    if (little(bytes, 4, 4) + 8 != bytes.size()) {
        wave.problem = "the RIFF size does not match the file";
        return wave;
    }
    bool format = false;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = tag(at);
        const std::size_t size = little(bytes, at + 4, 4);
        const std::size_t body = at + 8;
        // With this check passed, the reads inside the chunk body stay within the file.
        if (body + size > bytes.size()) {
            wave.problem = "the chunk " + id + " runs past the end";
            return wave;
        }
        if (id == "fmt ") {
            // The size test comes first, as the fields after it take up 16 bytes. They must be
            // format 1 (PCM), one channel, 22050 samples and 44100 bytes a second, two bytes a
            // sample frame and 16 bits a sample.
            if (size < 16 || little(bytes, body, 2) != 1 || little(bytes, body + 2, 2) != 1 ||
                little(bytes, body + 4, 4) != kSampleRate || little(bytes, body + 8, 4) != 2 * kSampleRate ||
                little(bytes, body + 12, 2) != 2 || little(bytes, body + 14, 2) != 16) {
                wave.problem = "not 16-bit mono PCM at 22050 Hz";
                return wave;
            }
            format = true;
        } else if (id == "data") {
            if (!format || size % 2 != 0) {
                wave.problem = "sample data before the format, or half a sample";
                return wave;
            }
            for (std::size_t i = body; i < body + size; i += 2) {
                // The cast brings back the sign: the bytes FF FF read as 65535 and become -1.
                wave.samples.push_back(static_cast<std::int16_t>(little(bytes, i, 2)));
            }
            wave.valid = true;
            return wave;
        }
        // Chunks are padded to an even length that their size does not count: a chunk of 5 bytes
        // is followed by one more, so the next header starts 6 bytes after the body.
        at = body + size + size % 2;
    }
    wave.problem = "no sample data";
    return wave;
}

// Root of the mean square. An empty list gives 0 / 0, which is not a number, so callers pass at
// least one sample.
double rms(const std::vector<int>& samples) {
    double sum = 0.0;
    for (const int s : samples) {
        sum += static_cast<double>(s) * s;
    }
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

// The samples are plain ints, so even -32768 has an absolute value that fits. An empty list gives
// 0.
int peak(const std::vector<int>& samples) {
    int loudest = 0;
    for (const int s : samples) {
        loudest = std::max(loudest, std::abs(s));
    }
    return loudest;
}

// 20 ms frames: how loud each is (relative to the loudest) and its pitch, as
// estimated from zero crossings (two per period of a soft tone).
constexpr std::size_t kFrame = kSampleRate / 50;

struct Frame {
    double loudness;
    double hz;
};

std::vector<Frame> sketch(const std::vector<int>& samples) {
    std::vector<Frame> frames;
    // Only whole frames of 441 samples count; a shorter rest at the end is dropped.
    for (std::size_t start = 0; start + kFrame <= samples.size(); start += kFrame) {
        const std::vector<int> frame(samples.begin() + static_cast<std::ptrdiff_t>(start),
                                     samples.begin() + static_cast<std::ptrdiff_t>(start + kFrame));
        int crossings = 0;
        for (std::size_t i = 1; i < frame.size(); ++i) {
            // Zero counts as positive, so a run of zeros between positive samples adds no
            // crossing.
            crossings += (frame[i - 1] < 0) != (frame[i] < 0) ? 1 : 0;
        }
        // Half the crossings are periods, and 50 frames make a second: 8 crossings in a frame mean
        // 4 periods, or 200 Hz. The estimate therefore moves in steps of 25 Hz.
        frames.push_back({rms(frame), crossings / 2.0 * 50.0});
    }
    double loudest = 0.0;
    for (const Frame& f : frames) {
        loudest = std::max(loudest, f.loudness);
    }
    // Dividing by the loudest frame takes the overall volume out, so two sounds that differ only
    // in volume do not pass as distinct. It needs at least one frame that is not silent.
    for (Frame& f : frames) {
        f.loudness /= loudest;
    }
    return frames;
}

// Mean over frames of the difference in loudness plus, where both sound, the
// difference in pitch in octaves (at most one); past its end a sound is silent.
double sketchDistance(const std::vector<Frame>& a, const std::vector<Frame>& b) {
    const std::size_t count = std::max(a.size(), b.size());
    double total = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const Frame fa = i < a.size() ? a[i] : Frame{0.0, 0.0};
        const Frame fb = i < b.size() ? b[i] : Frame{0.0, 0.0};
        total += std::abs(fa.loudness - fb.loudness);
        // Pitch counts only where both frames are loud enough for it to mean something, and the
        // tests for hz above zero keep log2 away from a zero or a division by zero.
        if (fa.loudness > 0.1 && fb.loudness > 0.1 && fa.hz > 0.0 && fb.hz > 0.0) {
            // An octave apart, 440 against 220 Hz, adds 1, and so does anything wider; 300 against
            // 200 Hz adds about 0.58.
            total += std::min(std::abs(std::log2(fa.hz / fb.hz)), 1.0);
        }
    }
    return total / static_cast<double>(count);
}

// rfind with position 0 can match only at the start of the name.
bool startsWith(const std::string& name, const std::string& prefix) { return name.rfind(prefix, 0) == 0; }

// The arguments go to the shell as they are, so a caller has to quote its paths. The result is the
// status from std::system, which the tests only compare with 0.
int runGenerator(const std::string& arguments) {
    const std::string command = "'" + std::string(TG_MAKE_SOUNDS_PATH) + "' " + arguments + " 2>/dev/null";
    return std::system(command.c_str());
}

// Two runs of the generator into folders of their own, made once for the
// whole test program and removed when it ends.
class Generated {
public:
    // The static object is built on the first call, so the generator's two runs are paid for once,
    // by whichever test comes first.
    static const Generated& get() {
        static const Generated generated;
        return generated;
    }

    const fs::path& folder(std::size_t run) const { return outputs_[run]; }
    int status(std::size_t run) const { return status_[run]; }

    // Reads the file of the first run afresh on each call. An unreadable file fails the test but
    // does not stop it, and the empty list returned is what the callers' emptiness checks catch.
    std::vector<int> samples(const std::string& name) const {
        const Wave wave = readWave(readFile(outputs_[0] / (name + ".wav")));
        EXPECT_TRUE(wave.valid) << name << ": " << wave.problem;
        return wave.samples;
    }

    Generated(const Generated&) = delete;
    Generated& operator=(const Generated&) = delete;

private:
    // The two runs go side by side, each writing its own element of status_. The jthreads join
    // when runs goes out of scope, so both folders and statuses are final before get() returns.
    Generated() {
        fs::remove_all(scratch_);
        std::vector<std::jthread> runs;
        for (std::size_t i = 0; i < outputs_.size(); ++i) {
            runs.emplace_back([this, i] { status_[i] = runGenerator("'" + outputs_[i].string() + "'"); });
        }
    }
    ~Generated() { fs::remove_all(scratch_); }

    // The process id keeps test programs running at the same time out of each other's folders.
    // scratch_ must stay declared before outputs_, whose initialiser uses it.
    fs::path scratch_ = fs::temp_directory_path() / ("tilegrove-sounds-test-" + std::to_string(::getpid()));
    std::array<fs::path, 2> outputs_ = {scratch_ / "first", scratch_ / "second"};
    // Starts at -1, so a run that never reported a status does not look like a success.
    std::array<int, 2> status_ = {-1, -1};
};

// The map orders files by name, which directory_iterator does not promise to do.
std::map<std::string, std::vector<std::uint8_t>> filesIn(const fs::path& folder) {
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        files.emplace(entry.path().filename().string(), readFile(entry.path()));
    }
    return files;
}

} // namespace

TEST(SoundGenerator, WritesEverySoundAndTheStampAndNothingElse) {
    const Generated& generated = Generated::get();
    ASSERT_EQ(generated.status(0), 0);
    std::vector<std::string> expected = {"sounds.stamp"};
    for (const Expected& sound : kSounds) {
        expected.push_back(sound.name + ".wav");
    }
    // Sorted to match the order of the map that filesIn returns.
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> written;
    for (const auto& [name, bytes] : filesIn(generated.folder(0))) {
        written.push_back(name);
    }
    EXPECT_EQ(written, expected) << "no temporary file may be left behind";
}

TEST(SoundGenerator, GivesTheSameBytesEveryRun) {
    const Generated& generated = Generated::get();
    ASSERT_EQ(generated.status(0), 0);
    ASSERT_EQ(generated.status(1), 0);
    const auto first = filesIn(generated.folder(0));
    const auto second = filesIn(generated.folder(1));
    // Equal counts, together with each name of the first run being found in the second, mean that
    // both runs wrote the same set of files.
    ASSERT_EQ(first.size(), second.size());
    for (const auto& [name, bytes] : first) {
        const auto other = second.find(name);
        ASSERT_NE(other, second.end()) << name;
        EXPECT_TRUE(bytes == other->second) << name << " differs between two runs";
    }
}

TEST(SoundGenerator, WantsExactlyAnOutputFolder) { EXPECT_NE(runGenerator(""), 0); }

TEST(Sounds, AreSixteenBitMonoPcmOfTheirLengths) {
    ASSERT_EQ(Generated::get().status(0), 0);
    for (const Expected& sound : kSounds) {
        const std::vector<int> samples = Generated::get().samples(sound.name);
        const double seconds = static_cast<double>(samples.size()) / kSampleRate;
        // For CLICK3, 0.06 s is 1323 samples, and the 5 percent allows about 66 more or fewer.
        EXPECT_NEAR(seconds, sound.seconds, 0.05 * sound.seconds) << sound.name;
    }
}

TEST(Sounds, AreAudibleButNeverLoud) {
    ASSERT_EQ(Generated::get().status(0), 0);
    for (const Expected& sound : kSounds) {
        const std::vector<int> samples = Generated::get().samples(sound.name);
        // Stops here on an empty sound, before rms() would divide by zero.
        ASSERT_FALSE(samples.empty()) << sound.name;
        EXPECT_GT(rms(samples), kAudibleRms) << sound.name;
        EXPECT_LE(peak(samples), kPeakLimit) << sound.name;
    }
}

TEST(Sounds, TapsAndPicksAreQuieterThanTunes) {
    ASSERT_EQ(Generated::get().status(0), 0);
    int loudestTap = 0;
    int quietestTune = kPeakLimit;
    for (const Expected& sound : kSounds) {
        const int level = peak(Generated::get().samples(sound.name));
        // SMATCH, NO and DEFAULT belong to neither side of this comparison.
        if (startsWith(sound.name, "CLICK") || startsWith(sound.name, "PICK")) {
            loudestTap = std::max(loudestTap, level);
        } else if (startsWith(sound.name, "FIN")) {
            quietestTune = std::min(quietestTune, level);
        }
    }
    EXPECT_LT(loudestTap, quietestTune);
}

TEST(Sounds, StartAndEndAtSilence) {
    ASSERT_EQ(Generated::get().status(0), 0);
    for (const Expected& sound : kSounds) {
        const std::vector<int> samples = Generated::get().samples(sound.name);
        ASSERT_FALSE(samples.empty()) << sound.name;
        // A sound that jumps from rest straight to a large sample is heard as a crack, so both
        // ends must lie near zero.
        EXPECT_LE(std::abs(samples.front()), kNearSilence) << sound.name;
        EXPECT_LE(std::abs(samples.back()), kNearSilence) << sound.name;
    }
}

TEST(Sounds, DifferFromTheOthersOfTheirKind) {
    ASSERT_EQ(Generated::get().status(0), 0);
    for (const std::string& group : kGroups) {
        std::vector<std::pair<std::string, std::vector<Frame>>> members;
        for (const Expected& sound : kSounds) {
            if (startsWith(sound.name, group)) {
                members.emplace_back(sound.name, sketch(Generated::get().samples(sound.name)));
            }
        }
        // A prefix that matched fewer than two sounds would leave no pair to compare, and the test
        // would pass without checking anything.
        ASSERT_GE(members.size(), 2u) << group;
        for (std::size_t i = 0; i < members.size(); ++i) {
            // Starting at i + 1 compares each pair once and no sound with itself: the three clicks
            // make 3 pairs, the eight FIN tunes 28.
            for (std::size_t j = i + 1; j < members.size(); ++j) {
                EXPECT_GT(sketchDistance(members[i].second, members[j].second), kDistinctByEar)
                    << members[i].first << " and " << members[j].first << " sound alike";
            }
        }
    }
}

// "Not this time" must never startle: low, soft tones, no louder than the tunes.
TEST(Sounds, NotThisTimeSoundsAreLowAndSoft) {
    ASSERT_EQ(Generated::get().status(0), 0);
    const int tunePeak = peak(Generated::get().samples("FIN1"));
    for (int i = 1; i <= 6; ++i) {
        const std::string name = "NO" + std::to_string(i);
        const std::vector<int> samples = Generated::get().samples(name);
        EXPECT_LT(peak(samples), tunePeak) << name;
        for (const Frame& frame : sketch(samples)) {
            // Frames below a tenth of the loudest are passed over, as the fade at the end says
            // little about pitch. With steps of 25 Hz, a frame passes with at most 23 crossings,
            // or 575 Hz.
            if (frame.loudness > 0.1) {
                EXPECT_LT(frame.hz, 600.0) << name;
            }
        }
    }
}

// A click is over almost as soon as it starts.
TEST(Sounds, ClicksAreShort) {
    ASSERT_EQ(Generated::get().status(0), 0);
    for (const std::string name : {"CLICK1", "CLICK2", "CLICK3"}) {
        const std::vector<int> samples = Generated::get().samples(name);
        double total = 0.0;
        for (const int s : samples) {
            total += static_cast<double>(s) * s;
        }
        double early = 0.0;
        // The first 50 ms are 1102 samples; the size test covers a sound shorter than that.
        for (std::size_t i = 0; i < samples.size() && i < kSampleRate / 20; ++i) {
            early += static_cast<double>(samples[i]) * samples[i];
        }
        // Compares energy, the sum of squares. A wholly silent or empty sound fails too, since 0
        // is not greater than 0.
        EXPECT_GT(early, 0.9 * total) << name << " keeps sounding after 50 ms";
    }
}
