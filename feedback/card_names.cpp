// Spoken card names: as a card shows its face, the name of its picture
// follows the click, for a child who cannot read yet. The recordings are the
// voice pack's (Bin/Voice.zip, made at build time by tools/make_voice).
#include "app/main_window.h"

#include "platform/error.h"
#include "settings/options_window.h"
#include "ui/application.h"

#include <utility>

namespace tg {

bool TForm1::sayNamesOn()
{
    return optionsWindow().get<ui::RadioButton>("rbSayNamesOn").checked();
}

void TForm1::openVoiceLibrary()
{
    voiceLibrary = CardLibrary::open(libraryPath(installPath, "Voice.zip"), "Bin/Voice.zip");
}

namespace {

const std::string silentForTheRun =
    ". The card names stay silent until the game starts again; installing Tilegrove again mends the voice pack, "
    "and \"Say the card names\" in Options switches them off.";

} // namespace

bool TForm1::namesSaid()
{
    // The family's photos have no words.
    return !voiceBroken_ && !myPicturesChosen && soundOn() && sayNamesOn();
}

void TForm1::checkCardNames()
{
    if (!namesSaid())
        return;
    const int set = openedCardSet();
    if (namesCheckedSet_ == set)
        return;
    // A pack of its own, let go once read: the game's stays closed until a name is said.
    const CardLibrary pack = CardLibrary::open(libraryPath(installPath, "Voice.zip"), "Bin/Voice.zip");
    try {
        for (int face = 1; face <= faceCount; ++face)
            pack.readRecording(set, face + 100);
    } catch (const Error& error) {
        voiceBroken_ = true;
        throw Error(error.what() + silentForTheRun);
    }
    namesCheckedSet_ = set;
}

void TForm1::showCardNamesNotice()
{
    if (!voiceNotice_.empty())
        app().messageBox(std::exchange(voiceNotice_, {}));
}

void TForm1::sayCardName(ui::Picture& cell)
{
    if (!namesSaid())
        return;
    // Opened at the first name or check, so a game that never speaks never reads the pack.
    if (!voiceLibrary.isOpen())
        openVoiceLibrary();
    const int set = openedCardSet();
    const int id = cell.tag() + 100;
    std::vector<std::uint8_t> recording;
    try {
        recording = voiceLibrary.readRecording(set, id);
    } catch (const Error& error) {
        // Never a box at a child's card: the parent reads it on opening Options.
        voiceBroken_ = true;
        voiceNotice_ = error.what() + silentForTheRun;
        return;
    }
    sound_.speak({"Set" + std::to_string(set) + "/" + std::to_string(id), std::move(recording)});
}

} // namespace tg
