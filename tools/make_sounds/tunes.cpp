/*
 * Keeps the tunes as short text scores and turns them into layers of tones that render can play.
 * score makes one layer for each part and calls addPart, which reads the part's words from left to
 * right, moves a step counter along and adds a tone for each note. Time is counted in steps and
 * becomes seconds only when a tone is stored, so a tune's speed is a single number. A word that
 * cannot be read, or parts of unequal length, throw instead of giving a tune that drifts apart.
 */
#include "tunes.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

namespace snd {

namespace {

// Share of its written length a note is held, so repeated notes are heard apart.
constexpr double kArticulation = 0.88;
// The last notes of a tune ring out instead of stopping short.
constexpr double kFinalRelease = 0.35;

// Melody voices.
const Voice kSquareLead{kSoftSquare, {0.01, 0.25, 0.55, 0.05}};
const Voice kTriangleLead{kTriangle, {0.01, 0.3, 0.6, 0.05}};
const Voice kOrganLead{kOrgan, {0.015, 0.4, 0.7, 0.05}};
const Voice kFlute{kWarm, {0.03, 0.0, 1.0, 0.08}, 0.0, 5.0, 12.0};
// Sustain is 0, so a note dies away even while held: after 0.88 s only about 8% of its level is
// left.
const Voice kMusicBox{kBell, {0.004, 0.35, 0.0, 0.06}};
// Accompaniment voices.
const Voice kPluckedChord{kSine, {0.008, 0.18, 0.25, 0.06}};
const Voice kPad{kSine, {0.06, 0.0, 1.0, 0.12}};
const Voice kBass{kTriangle, {0.01, 0.25, 0.5, 0.06}};

// Only the ratios between these gains matter, because finish rescales the whole mix. A three-note
// chord adds up to 0.66, below the lead.
constexpr double kLead = 1.0;
constexpr double kChord = 0.22; // for each note of a chord
constexpr double kLow = 0.6;

std::invalid_argument badWord(std::string_view word) {
    return std::invalid_argument("Bad note word \"" + std::string(word) + "\" in a tune");
}

// The whole text has to be a number above zero, so an empty length, trailing characters or a zero
// length are refused. The full word is passed along only for the error message.
double parseNumber(std::string_view text, std::string_view word) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || value <= 0.0) {
        throw badWord(word);
    }
    return value;
}

// Gives one piece more than there are separators, so two separators in a row yield an empty piece.
// The pieces are views into the text and must not outlive it.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    while (true) {
        const std::size_t at = text.find(separator);
        pieces.push_back(text.substr(0, at));
        if (at == std::string_view::npos) {
            return pieces;
        }
        text.remove_prefix(at + 1);
    }
}

// One part's tones; returns its length in steps.
double addPart(const Part& part, double secondsPerStep, Layer& layer) {
    double step = 0.0;
    std::size_t lastChord = 0;
    for (const std::string_view word : split(part.notes, ' ')) {
        // Bar lines are only for the reader: they take no time, and nothing checks that a bar is
        // full. Empty words come from doubled spaces.
        if (word.empty() || word == "|") {
            continue;
        }
        // A word is notes:steps, with an optional *repeats. B3+D4:1*2 plays both notes together
        // for one step, then does so again.
        const std::size_t colon = word.find(':');
        if (colon == std::string_view::npos) {
            throw badWord(word);
        }
        const std::string_view notes = word.substr(0, colon);
        std::string_view length = word.substr(colon + 1);
        int repeats = 1;
        if (const std::size_t star = length.find('*'); star != std::string_view::npos) {
            repeats = static_cast<int>(parseNumber(length.substr(star + 1), word));
            length = length.substr(0, star);
        }
        // At 352 steps a minute a step lasts about 0.17 s, so a length of 2 takes 0.34 s and is
        // held for 0.30 s of that.
        const double steps = parseNumber(length, word);
        for (int r = 0; r < repeats; ++r) {
            // Marked on each pass, rests included, so in the end it points at the first note of
            // the last chord, or past all tones if the part ends in a rest. In that case nothing
            // gets the long release.
            lastChord = layer.tones.size();
            if (notes != "-") {
                for (const std::string_view note : split(notes, '+')) {
                    layer.tones.push_back(
                        {step * secondsPerStep, steps * secondsPerStep * kArticulation, noteHz(note), 0.0, part.gain});
                }
            }
            // Rests move the time on too, which is what puts the off-beat chords in their places.
            step += steps;
        }
    }
    for (std::size_t i = lastChord; i < layer.tones.size(); ++i) {
        layer.tones[i].release = kFinalRelease;
    }
    return step;
}

} // namespace

const std::map<std::string, Tune>& tunes() {
    // Steps are eighth notes, except in the two waltzes (FIN2, FIN8), where they are quarter notes.
    static const std::map<std::string, Tune> table = {
        // C major, a quick skipping tune over chords on the beat.
        {"FIN1",
         {352,
          {{kSquareLead, kLead,
            "C5:1 E5:1 G5:2 E5:1 G5:1 C6:2 | B5:1 A5:1 G5:1 F5:1 E5:2 G5:2 | "
            "F5:1 A5:1 D6:2 B5:1 G5:1 F5:1 D5:1 | C5:2 E5:2 C6:4"},
           {kPluckedChord, kChord,
            "C4+E4+G4:2*4 | G3+B3+F4:2*2 C4+E4+G4:2*2 | F3+A3+C4:2*2 G3+B3+D4:2*2 | C4+E4+G4:2*2 C4+E4+G4:4"},
           {kBass, kLow, "C3:4 G2:4 | G2:4 C3:4 | F2:4 G2:4 | C3:8"}}}},
        // G major waltz.
        {"FIN2",
         {189,
          {{kTriangleLead, kLead, "G4:1 B4:1 D5:1 | G5:2 F#5:1 | E5:1 G5:1 E5:1 | D5:2 B4:1 | C5:1 A4:1 F#4:1 | G4:3"},
           {kPluckedChord, kChord,
            "-:1 B3+D4:1*2 | -:1 B3+D4:1*2 | -:1 C4+E4:1*2 | -:1 B3+D4:1*2 | -:1 C4+F#4:1 A3+C4+F#4:1 | "
            "-:1 B3+D4+G4:2"},
           {kBass, kLow, "G2:3 | D3:3 | C3:3 | G2:3 | D3:3 | G2:3"}}}},
        // F major little march, chords on the off-beats.
        {"FIN3",
         {320,
          {{kSquareLead, kLead,
            "F4:1 A4:1 C5:1 A4:1 | F5:2 C5:2 | D5:1 C5:1 Bb4:1 G4:1 | A4:2 C5:2 | Bb4:1 A4:1 G4:1 E4:1 | F4:4"},
           {kPluckedChord, kChord,
            "-:1 A3+C4:1 -:1 A3+C4:1 | -:1 A3+C4:1 -:1 A3+C4:1 | -:1 Bb3+D4:1 -:1 Bb3+E4:1 | "
            "-:1 A3+C4:1 -:1 A3+C4:1 | -:1 Bb3+E4:1 -:1 G3+Bb3+E4:1 | A3+C4+F4:4"},
           {kBass, kLow, "F3:2 C3:2 | F3:2 C3:2 | Bb2:2 C3:2 | F3:2 A2:2 | C3:2 G2:2 | F2:4"}}}},
        // D major on a soft organ.
        {"FIN4",
         {288,
          {{kOrganLead, kLead,
            "D5:1 F#5:1 A5:1 F#5:1 B5:2 A5:2 | G5:1 F#5:1 E5:1 G5:1 F#5:2 D5:2 | E5:1 C#5:1 A4:1 C#5:1 D5:4"},
           {kPluckedChord, kChord,
            "D4+F#4+A4:4 D4+G4+B4:4 | B3+E4+G4:4 D4+F#4+A4:4 | C#4+E4+A4:4 D4+F#4+A4:4"},
           {kBass, kLow, "D3:4 G2:4 | E3:4 D3:4 | A2:4 D3:4"}}}},
        // A major, rocking in six-eight.
        {"FIN5",
         {246,
          {{kTriangleLead, kLead,
            "A4:1 C#5:1 E5:1 A5:2 E5:1 | F#5:1 E5:1 D5:1 C#5:2 A4:1 | B4:1 D5:1 F#5:1 E5:1 C#5:1 B4:1 | "
            "A4:2 E5:1 A5:3"},
           {kPluckedChord, kChord, "C#4+E4:3*2 | D4+F#4:3 C#4+E4:3 | B3+D4+E4:3 B3+D4+G#4:3 | C#4+E4+A4:6"},
           {kBass, kLow, "A2:3*2 | D3:3 A2:3 | E3:3 E2:3 | A2:6"}}}},
        // B-flat major, an unhurried flute over held chords.
        {"FIN6",
         {296,
          {{kFlute, kLead,
            "Bb4:2 D5:2 F5:2 D5:2 | Eb5:2 G5:2 F5:4 | D5:1 Eb5:1 F5:2 Bb5:2 A5:2 | G5:2 Eb5:2 C5:4 | "
            "D5:2 F5:2 Eb5:1 D5:1 C5:2 | Bb4:8"},
           {kPad, kChord,
            "Bb3+D4+F4:8 | G3+Bb3+Eb4:4 Bb3+D4+F4:4 | Bb3+D4+F4:4 A3+C4+F4:4 | G3+Bb3+Eb4:4 A3+C4+F4:4 | "
            "Bb3+D4+F4:4 A3+C4+Eb4:4 | Bb3+D4+F4:8"},
           {kBass, kLow, "Bb2:4 F2:4 | Eb3:4 Bb2:4 | Bb2:4 F2:4 | Eb3:4 F3:4 | Bb2:4 F2:4 | Bb2:8"}}}},
        // E major, bouncy, over a walking bass.
        {"FIN7",
         {296,
          {{kSquareLead, kLead,
            "E5:1 E5:1 G#5:2 B5:2 G#5:2 | A5:1 G#5:1 F#5:1 E5:1 F#5:4 | F#5:1 G#5:1 A5:2 B5:1 A5:1 G#5:1 F#5:1 | "
            "E5:2 B4:2 E5:4"},
           {kPluckedChord, kChord,
            "-:1 G#3+B3+E4:1 -:1 G#3+B3+E4:1 -:1 G#3+B3+E4:1 -:1 G#3+B3+E4:1 | "
            "-:1 A3+C#4+E4:1 -:1 A3+C#4+E4:1 -:1 F#3+B3+D#4:1 -:1 F#3+B3+D#4:1 | "
            "-:1 F#3+A3+D#4:1 -:1 F#3+A3+D#4:1 -:1 F#3+A3+D#4:1 -:1 F#3+A3+D#4:1 | "
            "-:1 G#3+B3+E4:1 -:1 G#3+B3+E4:1 G#3+B3+E4:4"},
           {kBass, kLow,
            "E3:2 B2:2 E3:2 B2:2 | A2:2 E3:2 B2:2 F#2:2 | B2:2 F#2:2 B2:2 D#3:2 | E3:2 B2:2 E2:4"}}}},
        // E-flat major waltz on a music box.
        {"FIN8",
         {180,
          {{kMusicBox, kLead,
            "Eb5:1 G5:1 Bb5:1 | Ab5:1 G5:1 F5:1 | G5:2 Eb5:1 | Bb4:3 | C5:1 Eb5:1 Ab5:1 | G5:1 Bb5:1 G5:1 | "
            "F5:1 Ab5:1 D5:1 | Eb5:3"},
           {kPluckedChord, kChord,
            "-:1 G3+Bb3:1*2 | -:1 Ab3+D4:1*2 | -:1 G3+Bb3:1*2 | -:1 F3+Bb3+D4:1*2 | -:1 Ab3+C4+Eb4:1*2 | "
            "-:1 G3+Bb3+Eb4:1*2 | -:1 Ab3+D4:1*2 | -:1 G3+Bb3+Eb4:2"},
           {kBass, kLow, "Eb3:3 | Bb2:3 | Eb3:3 | Bb2:3 | Ab2:3 | Eb3:3 | Bb2:3 | Eb3:3"}}}},
    };
    return table;
}

Score score(const Tune& tune) {
    const double secondsPerStep = 60.0 / tune.stepsPerMinute;
    Score result;
    // Negative until a part has been measured, so the first part is compared with nothing.
    double steps = -1.0;
    for (const Part& part : tune.parts) {
        // This reference is good only until the next emplace_back, which may move the layers, so
        // each part is finished before another is added.
        Layer& layer = result.emplace_back(Layer{part.voice, {}});
        const double partSteps = addPart(part, secondsPerStep, layer);
        // The tolerance allows for rounding when fractional step lengths are added up in a
        // different order.
        if (steps >= 0.0 && std::abs(partSteps - steps) > 1e-9) {
            throw std::invalid_argument("The parts of a tune differ in length: " + std::to_string(steps) +
                                        " and " + std::to_string(partSteps) + " steps");
        }
        steps = partSteps;
    }
    return result;
}

} // namespace snd
