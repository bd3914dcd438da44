#pragma once
// What each card face is called aloud: the words a small child knows for the
// picture, one entry per face of each set, in the pack's order. The voice
// pack is synthesised from this table; make_art checks it against the faces
// it draws (the emoji, or the count of drawn faces), so the two never drift.
#include <string>
#include <vector>

namespace art {

struct CardName {
    // The emoji the face shows; 0 for a drawn face (shape, colour, number, letter).
    char32_t codepoint;
    // What the child hears, in plain words.
    const char* words;
    // What the synthesiser is given where the plain words would be misread
    // ("A" alone is read as the article); null when it is the words.
    const char* spoken = nullptr;
};

struct SetNames {
    int set;
    std::vector<CardName> faces;
};

// The names of sets 1 to 18, in set order.
const std::vector<SetNames>& cardNames();

// The text the synthesiser reads for a name.
inline std::string spokenText(const CardName& name)
{
    return name.spoken ? name.spoken : name.words;
}

} // namespace art
