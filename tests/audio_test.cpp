// Real audio through SDL's disk driver, which writes what the device would play
// to a file: a cue is heard, a new cue cuts off the one still playing, silence
// closes the device and leaves no thread awake, a cue on a closed device plays
// from its first sample, and a cue asked for before the device is opened is skipped.
#include "art/card_library.h"
#include "platform/resources.h"
#include "platform/sdl/mixer_sound.h"
#include "tests/crafted_recordings.h"
#include "tests/portable.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <thread>
#include <vector>

namespace tg {
namespace {

using namespace std::chrono_literals;

constexpr int rate = 22050;
constexpr int channels = 2;

void wait(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// Waits until the condition holds, at most the given time; whether it holds.
bool eventually(const std::function<bool()>& condition, double seconds = 5)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition() && std::chrono::steady_clock::now() < deadline)
        wait(0.01);
    return condition();
}

#ifdef __linux__
constexpr bool kThreadsReadable = true;

// Name and context switches of each thread of this process but the one running the test.
std::map<std::string, std::pair<std::string, long>> otherThreads()
{
    std::map<std::string, std::pair<std::string, long>> threads;
    const std::string self = std::to_string(gettid());
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        const std::string id = task.path().filename().string();
        if (id == self)
            continue;
        std::string name;
        std::ifstream(task.path() / "comm") >> name;
        long switches = 0;
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);)
            if (line.find("ctxt_switches:") != std::string::npos)
                switches += std::stol(line.substr(line.find(':') + 1));
        threads[id] = {name, switches};
    }
    return threads;
}
#else
// Threads' names and wake-ups are read from /proc.
constexpr bool kThreadsReadable = false;

std::map<std::string, std::pair<std::string, long>> otherThreads()
{
    return {};
}
#endif

bool anySdlAudioThread()
{
    for (const auto& [id, thread] : otherThreads())
        if (thread.first.starts_with("SDLAudio") || thread.first.starts_with("SDLHotplug"))
            return true;
    return false;
}

// The mono 16-bit samples of a WAVE resource, read straight from its data chunk.
std::vector<std::int16_t> recording(const std::string& name)
{
    const auto data = findResource("WAVE", name);
    EXPECT_TRUE(data) << name;
    std::vector<std::int16_t> samples;
    if (!data)
        return samples;
    for (std::size_t at = 12; at + 8 <= data->size();) {
        std::uint32_t size = 0;
        std::memcpy(&size, data->data() + at + 4, 4);
        if (std::memcmp(data->data() + at, "data", 4) == 0) {
            samples.resize(size / 2);
            std::memcpy(samples.data(), data->data() + at + 8, samples.size() * 2);
            break;
        }
        at += 8 + size + (size & 1);
    }
    return samples;
}

class DiskAudio : public ::testing::Test {
protected:
    void SetUp() override
    {
        file_ = std::filesystem::temp_directory_path() / ("tilegrove-audio-" + std::to_string(::getpid()) + ".raw");
        test::setEnvironment("SDL_AUDIODRIVER", "disk");
        test::setEnvironment("SDL_DISKAUDIOFILE", file_.string());
    }
    void TearDown() override
    {
        test::unsetEnvironment("SDL_AUDIODRIVER");
        test::unsetEnvironment("SDL_DISKAUDIOFILE");
        std::filesystem::remove(file_);
    }
    // Root mean square of the output between two moments, in sample units.
    double loudness(const std::vector<std::int16_t>& samples, double fromSeconds, double toSeconds) const
    {
        const auto first = static_cast<std::size_t>(fromSeconds * rate) * channels;
        const auto last = std::min(samples.size(), static_cast<std::size_t>(toSeconds * rate) * channels);
        double sum = 0;
        for (std::size_t i = first; i < last; ++i)
            sum += static_cast<double>(samples[i]) * samples[i];
        return last > first ? std::sqrt(sum / static_cast<double>(last - first)) : 0;
    }
    // What the device played since it was last opened: the disk driver starts its file anew on every opening.
    std::vector<std::int16_t> output() const
    {
        std::ifstream in(file_, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::vector<std::int16_t> samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        return samples;
    }
    // Whether both channels carry the recording from its first sample on, after
    // at most a second of whatever came first.
    static bool heardWhole(const std::vector<std::int16_t>& samples, const std::vector<std::int16_t>& recorded)
    {
        const std::size_t frames = samples.size() / channels;
        const auto matchesAt = [&](std::size_t start) {
            for (std::size_t i = 0; i < recorded.size(); ++i)
                for (int c = 0; c < channels; ++c)
                    if (std::abs(samples[(start + i) * channels + c] - recorded[i]) > 2)
                        return false;
            return true;
        };
        for (std::size_t start = 0; start + recorded.size() <= frames && start < static_cast<std::size_t>(rate); ++start)
            if (matchesAt(start))
                return true;
        return false;
    }
    static void openAndWait(MixerSound& sound)
    {
        sound.open();
        ASSERT_TRUE(eventually([&] { return sound.driver() == "disk" && sound.deviceOpen(); }));
    }

    std::filesystem::path file_;
};

TEST_F(DiskAudio, ACueIsHeardAndTheNextCutsItOff)
{
    {
        MixerSound sound(10s);
        openAndWait(sound);
        wait(0.2);
        sound.play("FIN1"); // a tune of six seconds
        wait(0.5);
        sound.play("CLICK3"); // a click of a few hundredths
        wait(1.0);
    }
    const auto samples = output();
    ASSERT_GT(samples.size(), static_cast<std::size_t>(1.2 * rate * channels));
    const double end = static_cast<double>(samples.size()) / channels / rate;
    EXPECT_LT(loudness(samples, 0.0, 0.15), 1.0) << "silence before the first cue";
    EXPECT_GT(loudness(samples, 0.25, 0.6), 200.0) << "the tune is heard";
    EXPECT_LT(loudness(samples, end - 0.5, end), 1.0) << "the tune still plays after the click";
}

TEST_F(DiskAudio, AnUnknownNamePlaysTheDefaultSound)
{
    {
        MixerSound sound(10s);
        openAndWait(sound);
        wait(0.1);
        sound.play("NOSUCHSOUND");
        wait(0.4);
    }
    const auto samples = output();
    EXPECT_GT(loudness(samples, 0.1, 0.35), 100.0);
}

TEST_F(DiskAudio, SilenceClosesTheDeviceAfterAWhileAndNothingWakesThen)
{
    const auto earlier = otherThreads();
    const auto playersThreads = [&] {
        auto threads = otherThreads();
        std::erase_if(threads, [&](const auto& thread) { return earlier.contains(thread.first); });
        return threads;
    };
    MixerSound sound(1500ms);
    openAndWait(sound);
    sound.play("CLICK3");
    wait(0.7);
    EXPECT_TRUE(sound.deviceOpen()) << "a click just ended: the device waits for the next";
    EXPECT_GT(sound.decodedBytes(), 0u) << "the click stays decoded for the next";
    if (kThreadsReadable) {
        EXPECT_TRUE(anySdlAudioThread());
    }
    ASSERT_TRUE(eventually([&] { return !sound.deviceOpen(); }));
    EXPECT_EQ(sound.decodedBytes(), 0u) << "a closed device holds no decoded sound";
    if (!kThreadsReadable)
        GTEST_SKIP() << "which threads sleep is read from Linux's /proc; the device's closing was checked";
    EXPECT_FALSE(anySdlAudioThread());
    const auto before = playersThreads();
    EXPECT_FALSE(before.empty()) << "the sound thread waits for cues";
    wait(0.5);
    EXPECT_EQ(playersThreads(), before) << "every thread of the player sleeps, and none came or went";
}

TEST_F(DiskAudio, ALongCueKeepsTheDeviceOpenUntilItEnds)
{
    MixerSound sound(100ms);
    openAndWait(sound);
    sound.play("FIN1"); // six seconds
    wait(0.1);
    sound.play("FIN1"); // cuts off the first: that one's end must not close the device under this one
    wait(1.5);
    EXPECT_TRUE(sound.deviceOpen());
}

TEST_F(DiskAudio, ACueOnAClosedDevicePlaysFromItsFirstSample)
{
    const auto click = recording("CLICK3");
    ASSERT_GT(click.size(), 200u);
    {
        MixerSound sound(100ms);
        openAndWait(sound);
        ASSERT_TRUE(eventually([&] { return !sound.deviceOpen(); }));
        sound.play("CLICK3");
        ASSERT_TRUE(eventually([&] { return sound.deviceOpen(); }));
        wait(0.5);
    }
    EXPECT_TRUE(heardWhole(output(), click)) << "the click, whole, within the first second of the reopened device";
}

TEST_F(DiskAudio, OpenedForTheFirstSoundNothingIsOpenedUntilACueWhichIsHeardWhole)
{
    const auto click = recording("CLICK3");
    ASSERT_GT(click.size(), 200u);
    {
        MixerSound sound(10s);
        sound.open(MixerSound::Load::AtFirstSound);
        wait(0.3);
        EXPECT_FALSE(anySdlAudioThread()) << "no device before the first sound";
        EXPECT_TRUE(sound.driver().empty()) << "no driver looked for before the first sound";
        EXPECT_FALSE(sound.deviceOpen());
        sound.play("CLICK3");
        ASSERT_TRUE(eventually([&] { return sound.driver() == "disk" && sound.deviceOpen(); }));
        wait(0.5);
    }
    EXPECT_TRUE(heardWhole(output(), click)) << "the first cue, whole, within the first second of the device";
}

TEST_F(DiskAudio, ACueBeforeTheDeviceIsOpenedIsSkipped)
{
    {
        MixerSound sound(10s);
        sound.play("FIN1");
        wait(0.2);
        EXPECT_FALSE(anySdlAudioThread()) << "nothing opens before open()";
        EXPECT_TRUE(sound.driver().empty());
        openAndWait(sound);
        wait(0.5);
    }
    const auto samples = output();
    ASSERT_GT(samples.size(), static_cast<std::size_t>(0.4 * rate * channels));
    EXPECT_LT(loudness(samples, 0.0, 0.5), 1.0);
}

TEST(Audio, FindingTheDriverPrintsNothing)
{
    // The machine's own drivers, as the installed program finds them; on a
    // machine without a sound card ALSA fails and SDL's silent driver plays.
    test::unsetEnvironment("SDL_AUDIODRIVER");
    testing::internal::CaptureStderr();
    {
        MixerSound sound;
        sound.open();
        EXPECT_TRUE(eventually([&] { return !sound.driver().empty(); }));
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

} // namespace
} // namespace tg

// --- Spoken card names ---------------------------------------------------------

namespace tg {
namespace {

// A card's name as the game hands it over: the voice pack's recording (set 4,
// face 15, "parallelogram", the longest name of its set).
SoundClip longName()
{
    return {"Set4/115", CardLibrary::open(std::filesystem::path(TG_GENERATED_DIR) / "Bin" / "Voice.zip", "Bin/Voice.zip")
                            .readRecording(4, 115)};
}

// Where sound is heard in the output: the start of each stretch louder than a
// whisper, with the silence before it at least `gap` seconds long.
std::vector<double> onsets(const std::vector<std::int16_t>& samples, double gap)
{
    std::vector<double> starts;
    std::size_t quietSince = 0;
    bool loud = false;
    constexpr std::size_t window = rate / 100; // 10 ms
    for (std::size_t frame = 0; frame + window <= samples.size() / channels; frame += window) {
        double sum = 0;
        for (std::size_t i = frame * channels; i < (frame + window) * channels; ++i)
            sum += double(samples[i]) * samples[i];
        const bool now = std::sqrt(sum / double(window * channels)) > 100.0;
        if (now && !loud && (starts.empty() || double(frame - quietSince) / rate >= gap))
            starts.push_back(double(frame) / rate);
        if (!now && loud)
            quietSince = frame;
        loud = now;
    }
    return starts;
}

double lastSound(const std::vector<std::int16_t>& samples)
{
    for (std::size_t i = samples.size(); i-- > 0;)
        if (std::abs(samples[i]) > 300)
            return double(i / channels) / rate;
    return 0;
}

} // namespace

TEST_F(DiskAudio, ANameFollowsItsClickAndTheJudgementsCueWaitsForIt)
{
    const SoundClip name = longName();
    {
        MixerSound sound(10s);
        openAndWait(sound);
        wait(0.2);
        sound.play("CLICK1");
        sound.speak(name);
        wait(0.3); // the click is over, the name is being said
        sound.playAfterSpeech("SMATCH1");
        wait(2.5);
    }
    const auto samples = output();
    const auto heard = onsets(samples, 0.0);
    ASSERT_GE(heard.size(), 2u) << "the click, then the name";
    const double click = heard.front();
    const double click1 = double(recording("CLICK1").size()) / rate;
    const double end = lastSound(samples);
    // Click, name and match one after the other, none cut short: the match's
    // second ends well past the click's and the name's own lengths.
    EXPECT_GT(end - click, click1 + 0.7 + double(recording("SMATCH1").size()) / rate * 0.8)
        << "something was cut short: sound from " << click << " s to " << end << " s";
    // The name begins after the click, not over it.
    double nameStart = 0;
    for (const double at : heard)
        if (at >= click + click1 - 0.02) {
            nameStart = at;
            break;
        }
    EXPECT_GT(nameStart, 0.0) << "no sound began after the click ended";
    RecordProperty("click_to_name_ms", static_cast<int>((nameStart - click) * 1000));
    RecordProperty("click_length_ms", static_cast<int>(click1 * 1000));
}

TEST_F(DiskAudio, ANameLongerThanANameMayLastIsNeitherPlayedNorKeptAndHoldsNoCue)
{
    // Pages stating 1 s over forty times a name's sound: what a check of the pages lets through.
    SoundClip name = longName();
    name.data = test::repeatedRecording(name.data, 40, 16000);
    MixerSound sound(10s);
    openAndWait(sound);
    sound.speak(name);
    sound.playAfterSpeech("SMATCH1");
    // A cue is decoded as it starts: at once, not after the name.
    ASSERT_TRUE(eventually([&] { return sound.decodedBytes() > 0; }));
    EXPECT_LT(static_cast<double>(sound.decodedBytes()), kLongestNameSeconds * rate * channels * 2)
        << "the name is held decoded";
}

// Where a recording lies whole in the output, both channels, from `from` on; none when it is not there.
std::optional<std::size_t> findWhole(const std::vector<std::int16_t>& samples, const std::vector<std::int16_t>& sound, std::size_t from = 0)
{
    const std::size_t frames = samples.size() / channels;
    for (std::size_t start = from; start + sound.size() <= frames; ++start) {
        bool whole = true;
        for (std::size_t i = 0; whole && i < sound.size(); ++i)
            for (int c = 0; whole && c < channels; ++c)
                whole = std::abs(samples[(start + i) * channels + c] - sound[i]) <= 2;
        if (whole)
            return start;
    }
    return std::nullopt;
}

TEST_F(DiskAudio, ATuneAskedForWhileTheMatchWaitsForTheNameFollowsTheMatch)
{
    const SoundClip name = longName();
    const auto match = recording("SMATCH1");
    const auto tune = recording("FIN3");
    ASSERT_GT(tune.size(), static_cast<std::size_t>(rate));
    // The tune's first half second is enough to know it by.
    const std::vector<std::int16_t> tuneStart(tune.begin(), tune.begin() + rate / 2);
    {
        MixerSound sound(10s);
        openAndWait(sound);
        sound.play("CLICK1");
        sound.speak(name);
        sound.playAfterSpeech("SMATCH1");
        sound.playAfterCue("FIN3");
        // The device writes on as long as it is open: enough for the name, the match and the tune's start.
        const auto needed = static_cast<std::size_t>(2.0 * rate + double(match.size() + tuneStart.size())) * channels;
        ASSERT_TRUE(eventually([&] { return output().size() >= needed; }, 30));
    }
    const auto samples = output();
    const auto matchAt = findWhole(samples, match);
    ASSERT_TRUE(matchAt) << "the match was not heard whole";
    const auto tuneAt = findWhole(samples, tuneStart, *matchAt);
    ASSERT_TRUE(tuneAt) << "the tune did not follow the match";
    EXPECT_GE(*tuneAt, *matchAt + match.size()) << "the tune cut the match short";
}

TEST_F(DiskAudio, TheNextClickCutsANameOff)
{
    const SoundClip name = longName();
    double said = 0;
    {
        MixerSound sound(10s);
        openAndWait(sound);
        wait(0.2);
        sound.play("CLICK3");
        sound.speak(name);
        wait(0.35);
        sound.play("CLICK3");
        said = 0.35;
        wait(1.5);
    }
    const auto samples = output();
    const auto heard = onsets(samples, 0.0);
    ASSERT_FALSE(heard.empty());
    // "parallelogram" lasts about a second: cut at 0.35 s, with the second click after it, all is over well before.
    EXPECT_LT(lastSound(samples) - heard.front(), said + 0.3) << "the name played on past the next click";
}

} // namespace tg
