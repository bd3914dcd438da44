// Spoken card names: as a card shows its face, the name of its picture
// follows the click, for a child who cannot read yet. The recordings are the
// voice pack's (Bin/Voice.zip, made at build time by tools/make_voice).
#include "app/main_window.h"

#include "platform/error.h"
#include "settings/options_window.h"
#include "ui/application.h"

namespace tg {

bool TForm1::sayNamesOn()
{
    return optionsWindow().get<ui::RadioButton>("rbSayNamesOn").checked();
}

void TForm1::openVoiceLibrary()
{
    voiceLibrary = CardLibrary::open(libraryPath(installPath, "Voice.zip"), "Bin/Voice.zip");
}

void TForm1::sayCardName(ui::Picture& cell)
{
    // The family's photos have no words.
    if (voiceBroken_ || myPicturesChosen || !soundOn() || !sayNamesOn())
        return;
    // Opened at the first name, so a game that never speaks never reads the pack.
    if (!voiceLibrary.isOpen())
        openVoiceLibrary();
    const int set = openedCardSet();
    const int id = cell.tag() + 100;
    std::vector<std::uint8_t> recording;
    try {
        recording = voiceLibrary.readRecording(set, id);
    } catch (const Error& error) {
        // Once a run: a message at every card would stop the game.
        voiceBroken_ = true;
        throw Error(std::string(error.what()) +
                    ". The card names stay silent until the game starts again; the parent can switch them off in Options.");
    }
    sound_.speak({"Set" + std::to_string(set) + "/" + std::to_string(id), std::move(recording)});
}

} // namespace tg
