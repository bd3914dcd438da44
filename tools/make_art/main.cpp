// make_art: draws every picture of the game at build time, from the fonts on
// this machine and our own drawing code. The same fonts always give the same
// bytes, so the build is reproducible.
// Usage: make_art OUTPUT_DIR
#include <exception>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "backings.h"
#include "buttons.h"
#include "card_names.h"
#include "endings.h"
#include "faces.h"
#include "files.h"
#include "fonts.h"
#include "arrows.h"
#include "lock_disc.h"
#include "logos.h"
#include "packs.h"
#include "themes.h"

namespace fs = std::filesystem;

namespace {

// Pictures in a pack are numbered from here.
constexpr int kFirstId = 101;

// Builds one zip per theme with a single painter. The GIFs of a pack are made in memory before
// writePack runs, so a picture that fails leaves no half-filled pack behind. Set 1 has 26 faces,
// which gives pictures 101 to 126 in Set1.zip.
void writeCardPacks(const fs::path& bin, art::Fonts& fonts) {
    art::FacePainter painter(fonts);
    for (const art::Theme& theme : art::themes()) {
        // The count must match exactly: the loop below paints faceCount pictures, so with too few
        // faces it would run past them and with too many it would leave some out.
        if (painter.available(theme) != theme.faceCount) {
            throw std::runtime_error("Set " + std::to_string(theme.set) + " (" + theme.name + ") needs " +
                                     std::to_string(theme.faceCount) + " faces but has " +
                                     std::to_string(painter.available(theme)));
        }
        const std::string pack = "Set" + std::to_string(theme.set) + ".zip";
        std::vector<art::PackEntry> entries;
        for (int i = 0; i < theme.faceCount; ++i) {
            const int id = kFirstId + i;
            try {
                entries.push_back({id, art::gifBytes(painter.paint(theme, i), pack, id)});
            } catch (const std::exception& error) {
                // The inner error says what went wrong and this layer says where. Throwing again
                // ends the run, so later packs are not attempted.
                throw std::runtime_error("Picture " + std::to_string(id) + " of " + pack + " (" + theme.name +
                                         "): " + error.what());
            }
        }
        art::writePack(bin / pack, entries);
    }
}

// Every face has its spoken name, and each emoji set's names follow its
// pictures: a face added, removed or moved in one table and not the other
// stops the build.
void checkCardNames() {
    const std::vector<art::SetNames>& names = art::cardNames();
    // The two tables are walked side by side below, so their lengths must agree first; a longer
    // name table would index past the end of themes().
    if (names.size() != art::themes().size()) {
        throw std::runtime_error("The card names cover " + std::to_string(names.size()) + " sets, the packs " +
                                 std::to_string(art::themes().size()));
    }
    for (std::size_t s = 0; s < names.size(); ++s) {
        const art::Theme& theme = art::themes()[s];
        const art::SetNames& set = names[s];
        const std::string which = "Set " + std::to_string(theme.set) + " (" + theme.name + ")";
        // Sets are paired by place, so a swapped order shows up here as a different set number.
        // The counts are compared before the loop because f runs over the names and then indexes
        // theme.emoji.
        if (set.set != theme.set || static_cast<int>(set.faces.size()) != theme.faceCount) {
            throw std::runtime_error(which + " has " + std::to_string(theme.faceCount) + " faces but " +
                                     std::to_string(set.faces.size()) + " names in set " + std::to_string(set.set) +
                                     " of the card names");
        }
        for (std::size_t f = 0; f < set.faces.size(); ++f) {
            // Drawn sets such as shapes have no code point, so their names must carry 0. In set 1
            // the first name must hold 0x1F436, the dog face.
            const char32_t drawnAs = theme.drawn == art::Drawn::Emoji ? theme.emoji[f].codepoint : 0;
            if (set.faces[f].codepoint != drawnAs || std::string(set.faces[f].words).empty()) {
                throw std::runtime_error(which + ": face " + std::to_string(f + 1) + " is named \"" +
                                         set.faces[f].words + "\", which belongs to another picture");
            }
        }
    }
}

// Backings are numbered like card faces, so the first one is picture 101 of BG.zip.
void writeBackings(const fs::path& bin) {
    std::vector<art::PackEntry> entries;
    for (int i = 0; i < art::kBackingCount; ++i) {
        entries.push_back({kFirstId + i, art::gifBytes(art::paintBacking(i), "BG.zip", kFirstId + i)});
    }
    art::writePack(bin / "BG.zip", entries);
}

void writeProgramPictures(const fs::path& resources, art::Fonts& fonts) {
    const fs::path bitmaps = resources / "bitmaps";
    const fs::path gifs = resources / "gifs";
    // Missing parent folders are made too, and a folder that already exists is no error, so a
    // second run into the same output works.
    fs::create_directories(bitmaps);
    fs::create_directories(gifs);
    for (const art::ButtonPicture& button : art::paintButtons(fonts)) {
        art::writeBmp(bitmaps / (std::to_string(button.id) + ".bmp"), button.picture);
    }
    art::writeBmp(bitmaps / "lock.bmp", art::paintLockDisc());
    for (int style = 0; style < art::kLogoCount; ++style) {
        // With six styles the logos become 201.gif to 206.gif.
        const int id = art::kFirstLogoId + style;
        const std::string name = std::to_string(id) + ".gif";
        art::writeFile(gifs / name, art::gifBytes(art::paintLogo(fonts, style), "the logo " + name, id));
    }
    for (const bool up : {true, false}) {
        const std::string name = up ? "arrow-up.gif" : "arrow-down.gif";
        art::writeFile(gifs / name, art::gifBytes(art::paintArrow(up), "the arrow " + name, 0));
    }
    // Endings count from 1, so the first file is fin1.gif, with FIN1 as its label.
    for (int number = 1; number <= art::kEndingCount; ++number) {
        const std::string name = "FIN" + std::to_string(number);
        art::writeFile(gifs / ("fin" + std::to_string(number) + ".gif"),
                       art::endingGifBytes(art::paintEnding(number), name));
    }
}

void writeLicences(const fs::path& licences) {
    fs::create_directories(licences);
    art::copyFile("/usr/share/doc/fonts-noto-color-emoji/copyright", licences / "NotoColorEmoji.txt");
    const fs::path liberation = "/usr/share/doc/fonts-liberation/copyright";
    // This licence is skipped where the file is absent, so its lack does not stop the build.
    if (fs::exists(liberation)) {
        art::copyFile(liberation, licences / "Liberation.txt");
    }
}

} // namespace

// Returns 2 for a wrong number of arguments, 1 when a step throws and 0 when the art is complete.
// The first error skips the steps after it, including the stamp.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "Usage: make_art OUTPUT_DIR\n"
                     "Draws the card packs, card backings, button pictures, logos and endings of Tilegrove.\n";
        return 2;
    }
    const fs::path output = argv[1];
    try {
        const fs::path bin = output / "Bin";
        fs::create_directories(bin);
        // The old stamp goes first, so a run that fails leaves the art marked incomplete.
        fs::remove(output / "art.stamp");
        // This check needs only the tables, so a mismatch ends the run before a picture is drawn.
        checkCardNames();
        art::Fonts fonts;
        writeCardPacks(bin, fonts);
        writeBackings(bin);
        writeProgramPictures(output / "resources", fonts);
        writeLicences(output / "Licenses");
        // The stamp must stay the last step: its presence means that the calls above returned
        // without an error.
        art::writeFile(output / "art.stamp", std::string("Tilegrove art: 18 card packs, backings, buttons, logos, endings\n"));
    } catch (const std::exception& error) {
        std::cerr << "make_art: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
