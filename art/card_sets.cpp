// Finding and opening the card packs, and the two previews of the appearance panel.
#include "app/main_window.h"

#include <array>

namespace tg {

namespace {

// Faces of each card set, by set number.
constexpr std::array<int, 18> faceCounts{26, 20, 25, 18, 19, 24, 22, 24, 18, 18, 52, 18, 47, 30, 19, 22, 38, 26};

} // namespace

void TForm1::loadInstallPath()
{
    RegistryKey key(store_, settingsKey);
    installPath = key.valueExists("InstallPath") ? key.readString("InstallPath") : std::string{};
    key.close();
}

void TForm1::openBackingLibrary()
{
    backingLibrary = CardLibrary::open(libraryPath(installPath, "BG.zip"), "Bin/BG.zip");
}

void TForm1::loadCardSet()
{
    // A set number out of range opens set 1; the number itself stays as it is.
    const int set = cardSetIndex >= 1 && cardSetIndex <= static_cast<int>(faceCounts.size()) ? cardSetIndex : 1;
    faceCount = faceCounts[static_cast<std::size_t>(set - 1)];
    cardSetLibrary.close();
    const std::string file = "Set" + std::to_string(set) + ".zip";
    cardSetLibrary = CardLibrary::open(libraryPath(installPath, file), "Bin/" + file);
    get<ui::Picture>("imgSet").setGraphic(cardSetLibrary.loadPicture(101));
}

void TForm1::showBackingPreview()
{
    get<ui::Picture>("imgBG").setGraphic(backingLibrary.loadPicture(backingId));
}

} // namespace tg
