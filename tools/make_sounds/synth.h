#pragma once
// The synthesiser: additive oscillators, smooth envelopes and mixing, all in
// plain arithmetic with a fixed-seed noise source, so the same build always
// gives the same samples.
#include <array>
#include <string_view>
#include <vector>

namespace snd {

inline constexpr int kSampleRate = 22050;

// Mono samples at kSampleRate, full scale at +-1.
using Samples = std::vector<double>;

// Strengths of the first harmonics: the colour of a voice. Only a few odd or
// low harmonics, so even the highest notes stay well below the Nyquist limit
// and nothing sounds buzzy.
using Harmonics = std::array<double, 6>;
inline constexpr Harmonics kSine{1.0};
inline constexpr Harmonics kTriangle{1.0, 0.0, -1.0 / 9, 0.0, 1.0 / 25};
inline constexpr Harmonics kSoftSquare{1.0, 0.0, 0.22, 0.0, 0.08};
inline constexpr Harmonics kOrgan{1.0, 0.4, 0.0, 0.12};
inline constexpr Harmonics kBell{1.0, 0.35, 0.1, 0.15};
inline constexpr Harmonics kWarm{1.0, 0.15};

struct Envelope {
    double attack = 0.01;  // seconds to full level, along a smooth curve
    double decay = 0.0;    // time constant of the fall towards sustain; 0 holds full level
    double sustain = 1.0;  // level the decay falls towards
    double release = 0.05; // seconds from the end of the note to silence
};

struct Voice {
    Harmonics harmonics = kSine;
    Envelope envelope;
    double noise = 0.0;        // share of soft noise, low-passed at the tone's pitch, for taps
    double vibratoHz = 0.0;
    double vibratoCents = 0.0;
};

struct Tone {
    double start = 0.0;   // seconds
    double length = 0.0;  // seconds until the release begins
    double hz = 0.0;
    double glideTo = 0.0; // pitch reached at the end of the tone, sliding evenly in octaves; 0 stays put
    double gain = 1.0;
    double release = 0.0; // a longer release for a final note; 0 keeps the voice's
};

struct Layer {
    Voice voice;
    std::vector<Tone> tones;
};

// Everything that sounds in one sound.
using Score = std::vector<Layer>;

// MIDI note number of a name such as "C4", "F#3" or "Bb5" (A4 = 69).
int noteNumber(std::string_view name);
double midiHz(double midi);
double noteHz(std::string_view name);

// Renders a score into exactly `seconds` of samples; throws if a tone would be
// cut off by the end.
Samples render(const Score& score, double seconds);

// Scales the samples so the loudest reaches `peak` and fades both ends in and
// out over `fadeSeconds`, so the sound starts and ends at silence.
void finish(Samples& samples, double peak, double fadeSeconds);

} // namespace snd
