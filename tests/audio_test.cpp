// Real audio through SDL's disk driver, which writes what the device would play
// to a file: a cue is heard, and a new cue cuts off the one still playing.
#include "platform/sdl/mixer_sound.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace tg {
namespace {

constexpr int rate = 22050;
constexpr int channels = 2;

class DiskAudio : public ::testing::Test {
protected:
    void SetUp() override
    {
        file_ = std::filesystem::temp_directory_path() / ("tilegrove-audio-" + std::to_string(::getpid()) + ".raw");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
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
    std::vector<std::int16_t> output() const
    {
        std::ifstream in(file_, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::vector<std::int16_t> samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        return samples;
    }

    std::filesystem::path file_;
};

void wait(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

TEST_F(DiskAudio, ACueIsHeardAndTheNextCutsItOff)
{
    {
        MixerSound sound;
        ASSERT_TRUE(sound.hasDevice());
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
        MixerSound sound;
        ASSERT_TRUE(sound.hasDevice());
        wait(0.1);
        sound.play("NOSUCHSOUND");
        wait(0.4);
    }
    const auto samples = output();
    EXPECT_GT(loudness(samples, 0.1, 0.35), 100.0);
}

} // namespace
} // namespace tg
