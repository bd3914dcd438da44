/*
 * Turns a score into mono samples by summing sine waves. render sizes the buffer, checks each tone
 * against it and passes it to addTone, which mixes harmonics, optional noise and vibrato, shaped
 * by the envelope, into whatever is already there. finish has to run after render, because the raw
 * sum has no fixed loudness and can pass full scale. The note helpers turn names into the
 * frequencies that tones carry. Noise is seeded from a tone's start sample, so the result does not
 * depend on a clock or on earlier calls.
 */
#include "synth.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <stdexcept>
#include <string>

namespace snd {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Harmonics above this share of the sample rate are left out, so none folds
// back as a stray pitch.
constexpr double kHighestHarmonic = 0.45;

// A smooth rise from 0 to 1 as x goes from 0 to 1 (half a cosine).
double smoothStep(double x) {
    const double s = std::sin(0.5 * std::numbers::pi * std::clamp(x, 0.0, 1.0));
    return s * s;
}

// Level of the envelope while the note is held, `t` seconds after it starts.
double heldLevel(const Envelope& envelope, double t) {
    // With no attack the note starts at full level, which also avoids dividing by zero.
    const double rise = envelope.attack > 0.0 ? smoothStep(t / envelope.attack) : 1.0;
    if (envelope.decay <= 0.0 || t <= envelope.attack) {
        return rise;
    }
    const double fall = std::exp(-(t - envelope.attack) / envelope.decay);
    return rise * (envelope.sustain + (1.0 - envelope.sustain) * fall);
}

// After the note ends, the level falls from wherever the held curve had got to, so a note shorter
// than its attack or decay is released without a jump.
double level(const Envelope& envelope, double t, double length, double release) {
    if (t < length) {
        return heldLevel(envelope, t);
    }
    return heldLevel(envelope, length) * (1.0 - smoothStep((t - length) / release));
}

// A small xorshift generator: the same seed gives the same noise on every
// machine, unlike the standard distributions.
class Noise {
public:
    // Xorshift never leaves state 0, so a zero seed is swapped for another value.
    explicit Noise(std::uint32_t seed) : state_(seed == 0 ? 0x9E3779B9u : seed) {}
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

private:
    std::uint32_t state_;
};

double releaseOf(const Voice& voice, const Tone& tone) {
    return tone.release > 0.0 ? tone.release : voice.envelope.release;
}

void addTone(Samples& out, const Voice& voice, const Tone& tone) {
    const double release = releaseOf(voice, tone);
    const auto first = static_cast<std::size_t>(std::lround(tone.start * kSampleRate));
    const auto count = static_cast<std::size_t>(std::lround((tone.length + release) * kSampleRate));
    // Counted in octaves, so equal times cover equal intervals: 520 Hz to 260 Hz gives -1, and
    // halfway along the pitch is about 368 Hz.
    const double octaves = tone.glideTo > 0.0 ? std::log2(tone.glideTo / tone.hz) : 0.0;

    // Low-passed at the tone's pitch and scaled back to about the loudness of a sine.
    Noise noise(static_cast<std::uint32_t>(first * 2654435761u + 12345u));
    const double smoothing = 1.0 - std::exp(-kTwoPi * tone.hz / kSampleRate);
    // The filter keeps smoothing / (2 - smoothing) of the noise's power, and the root undoes that
    // loss. At 2000 Hz smoothing is about 0.43 and the scale about 1.14.
    const double noiseScale = 0.6 * std::sqrt((2.0 - smoothing) / smoothing);
    double filtered = 0.0;

    // Phase is added up sample by sample, since working it out as hz * t would make the wave jump
    // whenever a glide or vibrato changes the pitch.
    double cycles = 0.0;
    // Start and count are rounded separately, so the last sample can land just past the buffer;
    // the size check drops it.
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double along = tone.length > 0.0 ? std::min(t / tone.length, 1.0) : 1.0;
        const double vibrato = voice.vibratoCents / 1200.0 * std::sin(kTwoPi * voice.vibratoHz * t);
        const double hz = tone.hz * std::exp2(octaves * along + vibrato);

        double value = 0.0;
        for (std::size_t h = 0; h < voice.harmonics.size(); ++h) {
            const double multiple = static_cast<double>(h + 1);
            if (voice.harmonics[h] != 0.0 && hz * multiple < kHighestHarmonic * kSampleRate) {
                value += voice.harmonics[h] * std::sin(kTwoPi * multiple * cycles);
            }
        }
        if (voice.noise > 0.0) {
            filtered += smoothing * (noise.next() - filtered);
            value = (1.0 - voice.noise) * value + voice.noise * noiseScale * filtered;
        }
        out[first + i] += tone.gain * level(voice.envelope, t, tone.length, release) * value;

        cycles += hz / kSampleRate;
        // Harmonics are whole multiples, so dropping whole cycles changes no sine and keeps the
        // phase precise.
        cycles -= std::floor(cycles);
    }
}

} // namespace

int noteNumber(std::string_view name) {
    static constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    const auto bad = [&] { return std::invalid_argument("Not a note: \"" + std::string(name) + "\""); };
    if (name.empty() || name[0] < 'A' || name[0] > 'G') {
        throw bad();
    }
    int semitone = kSemitones[name[0] - 'A'];
    std::size_t at = 1;
    if (at < name.size() && (name[at] == '#' || name[at] == 'b')) {
        semitone += name[at] == '#' ? 1 : -1;
        ++at;
    }
    int octave = 0;
    const char* end = name.data() + name.size();
    const auto [stop, error] = std::from_chars(name.data() + at, end, octave);
    if (error != std::errc() || stop != end) {
        throw bad();
    }
    // For Bb3, B is 11, the flat makes it 10, and (3 + 1) * 12 + 10 gives 58.
    return (octave + 1) * 12 + semitone;
}

double midiHz(double midi) { return 440.0 * std::exp2((midi - 69.0) / 12.0); }

double noteHz(std::string_view name) { return midiHz(noteNumber(name)); }

Samples render(const Score& score, double seconds) {
    Samples out(static_cast<std::size_t>(std::lround(seconds * kSampleRate)), 0.0);
    for (const Layer& layer : score) {
        for (const Tone& tone : layer.tones) {
            const std::string where = "The tone at " + std::to_string(tone.start) + " s";
            if (tone.hz <= 0.0 || tone.start < 0.0 || tone.length < 0.0) {
                throw std::invalid_argument(where + " has no pitch, or starts or ends before 0 s");
            }
            const double end = tone.start + tone.length + releaseOf(layer.voice, tone);
            // Half a sample of slack lets a tone end right at the limit despite rounding in the
            // sums.
            if (end > seconds + 0.5 / kSampleRate) {
                throw std::invalid_argument(where + " rings until " + std::to_string(end) + " s, past the end at " +
                                            std::to_string(seconds) + " s");
            }
            addTone(out, layer.voice, tone);
        }
    }
    return out;
}

void finish(Samples& samples, double peak, double fadeSeconds) {
    double loudest = 0.0;
    for (const double sample : samples) {
        loudest = std::max(loudest, std::abs(sample));
    }
    const auto fade = static_cast<std::size_t>(std::lround(fadeSeconds * kSampleRate));
    // Silence would mean dividing by zero below, and a sound under two fades long would have its
    // fades overlap.
    if (loudest == 0.0 || samples.size() < 2 * fade) {
        throw std::invalid_argument("A sound is silent or shorter than its fades");
    }
    for (double& sample : samples) {
        sample *= peak / loudest;
    }
    for (std::size_t i = 0; i < fade; ++i) {
        const double gain = smoothStep(static_cast<double>(i) / static_cast<double>(fade));
        samples[i] *= gain;
        samples[samples.size() - 1 - i] *= gain;
    }
}

} // namespace snd
