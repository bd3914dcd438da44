#pragma once
// The short sounds of the game: card clicks, matches, "not this time",
// button picks and the neutral ding, each a small table of tones.
#include <map>
#include <string>

#include "synth.h"

namespace snd {

const std::map<std::string, Score>& effects();

} // namespace snd
