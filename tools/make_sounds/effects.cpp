#include "effects.h"

namespace snd {

namespace {

// Percussive voices: a quick smooth attack, then an exponential fall.
Voice struck(Harmonics harmonics, double decay, double release) {
    return {harmonics, {0.002, decay, 0.0, release}};
}

// Soft voices for the "not this time" sounds: slow attacks, nothing sharp.
Voice soft(Harmonics harmonics, double attack, double release) {
    return {harmonics, {attack, 0.0, 1.0, release}};
}

} // namespace

const std::map<std::string, Score>& effects() {
    static const std::map<std::string, Score> table = {
        // A wooden "tok": a falling high blip over a low body.
        {"CLICK1",
         {{struck(kSine, 0.022, 0.03), {{0.0, 0.11, 1100.0, 700.0}}},
          {struck(kSine, 0.04, 0.03), {{0.0, 0.11, 330.0, 300.0, 0.6}}}}},
        // A soft paper tick: a puff of dull noise with a faint tone.
        {"CLICK2", {{{kSine, {0.001, 0.012, 0.0, 0.02}, 0.7}, {{0.0, 0.06, 2000.0}}}}},
        // A water-drop "pop": a quick upward sweep.
        {"CLICK3", {{struck(kSine, 0.012, 0.014), {{0.0, 0.04, 450.0, 1000.0}}}}},

        // Bells climbing C-E-G-C, then a twinkle of high notes.
        {"SMATCH1",
         {{struck(kBell, 0.22, 0.1),
           {{0.0, 0.2, noteHz("C5")},
            {0.09, 0.2, noteHz("E5")},
            {0.18, 0.2, noteHz("G5")},
            {0.27, 0.55, noteHz("C6")}}},
          {struck(kSine, 0.05, 0.05),
           {{0.4, 0.1, noteHz("G6"), 0.0, 0.3},
            {0.47, 0.1, noteHz("C7"), 0.0, 0.3},
            {0.54, 0.1, noteHz("E7"), 0.0, 0.25}}}}},
        // "Ta-da": a short G chord into a held C chord, with a rising sparkle.
        {"SMATCH2",
         {{{kSoftSquare, {0.006, 0.3, 0.5, 0.2}, 0.0, 5.5, 12.0},
           {{0.0, 0.1, noteHz("G4"), 0.0, 0.7},
            {0.0, 0.1, noteHz("B4"), 0.0, 0.7},
            {0.0, 0.1, noteHz("D5"), 0.0, 0.7},
            {0.14, 0.35, noteHz("C5"), 0.0, 0.7},
            {0.14, 0.35, noteHz("E5"), 0.0, 0.7},
            {0.14, 0.35, noteHz("G5"), 0.0, 0.7}}},
          {struck(kSine, 0.04, 0.04),
           {{0.16, 0.08, noteHz("C6"), 0.0, 0.3},
            {0.19, 0.08, noteHz("E6"), 0.0, 0.3},
            {0.22, 0.08, noteHz("G6"), 0.0, 0.3},
            {0.25, 0.08, noteHz("C7"), 0.0, 0.3}}}}},

        // Two soft falling "boops".
        {"NO1",
         {{soft(kWarm, 0.015, 0.06),
           {{0.0, 0.14, noteHz("E4"), 315.0}, {0.22, 0.16, noteHz("C4"), 250.0}}}}},
        // A slow friendly wobble sinking a third.
        {"NO2", {{{kWarm, {0.03, 0.0, 1.0, 0.1}, 0.0, 7.0, 70.0}, {{0.0, 0.38, noteHz("E4"), noteHz("C4")}}}}},
        // A quick hummed "uh-uh".
        {"NO3",
         {{soft(kTriangle, 0.01, 0.04),
           {{0.0, 0.08, noteHz("D4")}, {0.12, 0.12, noteHz("A3"), noteHz("G#3")}}}}},
        // "Uh-oh": a gentle hollow step down that sags at the end.
        {"NO4",
         {{soft(kSoftSquare, 0.02, 0.08),
           {{0.0, 0.18, noteHz("G4"), 0.0, 0.8}, {0.26, 0.26, noteHz("E4"), noteHz("D4"), 0.8}}}}},
        // Three soft mallet notes walking down.
        {"NO5",
         {{struck(kTriangle, 0.09, 0.06),
           {{0.0, 0.12, noteHz("F4")}, {0.13, 0.12, noteHz("D4")}, {0.26, 0.18, noteHz("Bb3")}}}}},
        // A slide whistle gliding down an octave, with a lazy vibrato.
        {"NO6", {{{kSine, {0.04, 0.0, 1.0, 0.12}, 0.0, 5.0, 25.0}, {{0.0, 0.46, 520.0, 260.0}}}}},

        // A small soft blip that lifts a little.
        {"PICK1", {{{kTriangle, {0.004, 0.05, 0.0, 0.04}}, {{0.0, 0.15, noteHz("E5"), 780.0}}}}},
        // Two mallet notes going up a fifth.
        {"PICK2",
         {{{kBell, {0.003, 0.08, 0.0, 0.06}}, {{0.0, 0.12, noteHz("C5")}, {0.1, 0.25, noteHz("G5")}}}}},

        // One plain bell note.
        {"DEFAULT", {{{kBell, {0.003, 0.07, 0.0, 0.05}}, {{0.0, 0.18, noteHz("A5")}}}}},
    };
    return table;
}

} // namespace snd
