#pragma once
// The eight little ending tunes, written as note tables. Each part is a line
// of "NOTES:STEPS" words: NOTES is a name such as C5, F#4 or Bb3, a chord such
// as C4+E4+G4, or "-" for a rest; STEPS is its length in the tune's steps,
// with an optional "*N" to play the word N times. A "|" marks a bar line.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "synth.h"

namespace snd {

struct Part {
    Voice voice;
    double gain = 1.0;
    std::string_view notes;
};

struct Tune {
    double stepsPerMinute = 240.0;
    std::vector<Part> parts;
};

const std::map<std::string, Tune>& tunes();

// The tones of a tune; throws if its parts differ in length or hold a bad note.
Score score(const Tune& tune);

} // namespace snd
