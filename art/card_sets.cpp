// Finding and opening the card packs, and the two previews of the appearance panel.
#include "app/main_window.h"

#include "platform/error.h"
#include "ui/application.h"

#include <array>

namespace tg {

namespace {

// Faces of each card set, by set number.
constexpr std::array<int, 18> faceCounts{26, 20, 25, 18, 19, 24, 22, 24, 18, 18, 52, 18, 47, 30, 19, 22, 38, 26};
constexpr int firstFaceId = 101;

// The pack a set number opens: a number out of range opens set 1.
int packNumber(int index)
{
    return index >= 1 && index <= static_cast<int>(faceCounts.size()) ? index : 1;
}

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
    try {
        openCardSet(cardSetIndex);
    } catch (const Error& error) {
        // Set 1 is where a failing set falls back to; when it fails itself the start fails.
        const int set = packNumber(cardSetIndex);
        if (set == 1)
            throw;
        reportBrokenCardSet(set, error);
        cardSetIndex = 1;
        openCardSet(cardSetIndex);
    }
}

void TForm1::openCardSet(int index)
{
    // The set in use stays open, counted and previewed until the new one has
    // proved that every face of it decodes, so no dealt card can fail to turn.
    const int set = packNumber(index);
    const int faces = faceCounts[static_cast<std::size_t>(set - 1)];
    const std::string file = "Set" + std::to_string(set) + ".zip";
    CardLibrary library = CardLibrary::open(libraryPath(installPath, file), "Bin/" + file);
    // The first face is the preview: loading it checks it, and the check goes on from the second.
    GraphicPtr preview = library.loadPicture(firstFaceId);
    library.checkPictures(firstFaceId + 1, firstFaceId + faces - 1);
    cardSetLibrary = std::move(library);
    cardSetIndex = index;
    faceCount = faces;
    get<ui::Picture>("imgSet").setGraphic(std::move(preview));
}

int TForm1::openedCardSet() const
{
    return packNumber(cardSetIndex);
}

void TForm1::reportBrokenCardSet(int set, const std::exception& error)
{
    // Browsing passes over a set once it is here, so the message comes once a run.
    brokenCardSets_.insert(set);
    app().showError(error);
}

GraphicPtr TForm1::loadBackingPicture()
{
    // A stored number no backing has would otherwise fail every start; the number
    // itself is kept, like a card set's, so the store keeps what it held.
    const bool known = backingId >= firstBacking && backingId <= lastBacking;
    return backingLibrary.loadPicture(known ? backingId : firstBacking);
}

void TForm1::showBackingPreview()
{
    get<ui::Picture>("imgBG").setGraphic(loadBackingPicture());
}

} // namespace tg
