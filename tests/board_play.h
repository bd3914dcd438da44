#pragma once
// Playing the boards through the harness: cells by name, what a cell shows,
// the faces a deal laid out, and the sets they form.
#include "tests/harness.h"

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace tg::ui {

// Readable failures for the toolkit's value types.
inline void PrintTo(const Point& p, std::ostream* out) { *out << p.x << "," << p.y; }
inline void PrintTo(const Size& s, std::ostream* out) { *out << s.width << " x " << s.height; }
inline void PrintTo(const Rect& r, std::ostream* out) { *out << r.left << "," << r.top << " " << r.width << " x " << r.height; }
inline void PrintTo(const Color& c, std::ostream* out) { *out << "rgb(" << c.red() << "," << c.green() << "," << c.blue() << ")"; }
inline void PrintTo(const Font& f, std::ostream* out)
{
    *out << '"' << f.family << "\" " << f.height << (f.bold ? " bold" : "") << (f.underline ? " underline" : "") << " ";
    PrintTo(f.color, out);
}

} // namespace tg::ui

namespace tg::test {

inline std::string cellName(int boardSize, int k)
{
    return "img" + std::to_string(boardSize) + "_" + std::to_string(k);
}

// Face down: on the board and showing a backing; face up: on the board and showing a face.
inline bool faceDown(Harness& h, const std::string& cell)
{
    const auto state = h.state(cell);
    return state.visible && state.pictureSource == "Bin/BG.zip";
}

inline bool faceUp(Harness& h, const std::string& cell)
{
    const auto state = h.state(cell);
    return state.visible && state.pictureSource.starts_with("Bin/Set");
}

// The face numbers of the board's cells, cell 1 first.
inline std::vector<int> dealtFaces(Harness& h, int boardSize)
{
    std::vector<int> faces;
    for (int k = 1; k <= boardSize; ++k)
        faces.push_back(h.state(cellName(boardSize, k)).tag);
    return faces;
}

// The cells (1-based) of each face, the sets in the order of their first cell.
inline std::vector<std::vector<int>> setsOf(const std::vector<int>& faces)
{
    std::vector<std::vector<int>> sets;
    std::map<int, std::size_t> setOfFace;
    for (std::size_t i = 0; i < faces.size(); ++i) {
        const auto [found, added] = setOfFace.try_emplace(faces[i], sets.size());
        if (added)
            sets.emplace_back();
        sets[found->second].push_back(static_cast<int>(i) + 1);
    }
    return sets;
}

// Endings off through the appearance panel, so that a finished board deals the
// next game at once; the panel's All Done deals a new game.
inline void switchEndingsOff(Harness& h)
{
    h.click("imgGameOptions");
    h.click("rbAniOff");
    h.click("imgDone");
}

// A store whose Hall of Fame is off, so that a finished game is not ranked.
inline HarnessOptions withoutHallOfFame(HarnessOptions options = {})
{
    options.prepare = [](SettingsStore& store, const std::filesystem::path&) {
        RegistryKey key(store, "Software\\Vantorel\\Tilegrove");
        key.writeBool("HallOfFame", false);
        key.close();
    };
    return options;
}

} // namespace tg::test
