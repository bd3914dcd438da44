// make_sounds: synthesises every sound of the game from our own note tables
// and writes them as 16-bit mono WAVE files. The same build always writes the
// same bytes.
// Usage: make_sounds OUTPUT_DIR
#include <cstdint>
#include <exception>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <span>
#include <stdexcept>
#include <string>

#include "effects.h"
#include "synth.h"
#include "tunes.h"
#include "wav.h"

namespace fs = std::filesystem;

namespace {

// Loudest sample of each kind of sound (full scale 1). All stay below half
// scale (-6 dBFS); taps on cards are the quietest, the tunes the loudest.
constexpr double kTap = 0.2;
constexpr double kPick = 0.24;
constexpr double kGentle = 0.26;
constexpr double kHappy = 0.4;
constexpr double kTune = 0.45;

// Every sound starts and ends with a fade this long, so none starts or stops with a jump.
constexpr double kFadeSeconds = 0.004;

struct Sound {
    const char* name;
    double seconds;
    double peak;
};

constexpr Sound kSounds[] = {
    {"CLICK1", 0.18, kTap},   {"CLICK2", 0.10, kTap},   {"CLICK3", 0.06, kTap},   {"SMATCH1", 0.99, kHappy},
    {"SMATCH2", 0.75, kHappy}, {"NO1", 0.50, kGentle},  {"NO2", 0.52, kGentle},   {"NO3", 0.30, kGentle},
    {"NO4", 0.62, kGentle},   {"NO5", 0.52, kGentle},   {"NO6", 0.62, kGentle},   {"PICK1", 0.22, kPick},
    {"PICK2", 0.42, kPick},   {"FIN1", 5.96, kTune},    {"FIN2", 6.16, kTune},    {"FIN3", 4.99, kTune},
    {"FIN4", 5.41, kTune},    {"FIN5", 6.24, kTune},    {"FIN6", 10.30, kTune},   {"FIN7", 6.93, kTune},
    {"FIN8", 8.49, kTune},    {"DEFAULT", 0.25, kGentle},
};

snd::Score scoreOf(const std::string& name) {
    if (const auto effect = snd::effects().find(name); effect != snd::effects().end()) {
        return effect->second;
    }
    if (const auto tune = snd::tunes().find(name); tune != snd::tunes().end()) {
        return snd::score(tune->second);
    }
    throw std::logic_error("No score for the sound " + name);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "Usage: make_sounds OUTPUT_DIR\n"
                     "Synthesises the sounds of Tilegrove as WAVE files.\n";
        return 2;
    }
    const fs::path output = argv[1];
    try {
        if (std::size(kSounds) != snd::effects().size() + snd::tunes().size()) {
            throw std::logic_error("The table of sounds and the scores do not match");
        }
        fs::create_directories(output);
        // The old stamp goes first, so a run that fails leaves the sounds marked incomplete.
        fs::remove(output / "sounds.stamp");
        std::string stamp;
        for (const Sound& sound : kSounds) {
            try {
                snd::Samples samples = snd::render(scoreOf(sound.name), sound.seconds);
                snd::finish(samples, sound.peak, kFadeSeconds);
                snd::writeFile(output / (std::string(sound.name) + ".wav"), snd::wavBytes(samples));
            } catch (const std::exception& error) {
                throw std::runtime_error(std::string(sound.name) + ": " + error.what());
            }
            stamp += std::string(sound.name) + ".wav\n";
        }
        snd::writeFile(output / "sounds.stamp",
                       std::span(reinterpret_cast<const std::uint8_t*>(stamp.data()), stamp.size()));
    } catch (const std::exception& error) {
        std::cerr << "make_sounds: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
