// Finding and opening the card packs, and the two previews of the appearance panel.
#include "app/main_window.h"

#include "platform/error.h"
#include "platform/memory.h"
#include "ui/application.h"

#include <array>
#include <optional>
#include <utility>
#include <vector>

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

// Where a set that fails falls back to: set 1, then each set after it.
std::vector<int> fallbackOrder(int failed)
{
    std::vector<int> sets;
    for (int set = 1; set <= static_cast<int>(faceCounts.size()); ++set)
        if (set != failed)
            sets.push_back(set);
    return sets;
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
    // The stored set, else set 1, else the first set after it that opens, as
    // browsing meets them. Only the preview is decoded here; the other faces
    // are checked once the first frame shows, before any card can turn.
    const int stored = packNumber(cardSetIndex);
    std::vector<int> candidates{stored};
    for (int set : fallbackOrder(stored))
        candidates.push_back(set);
    std::vector<std::pair<int, Error>> failures;
    for (int set : candidates) {
        try {
            openCardSet(set == stored ? cardSetIndex : set, FaceCheck::AfterFirstFrame);
        } catch (const Error& error) {
            failures.emplace_back(set, error);
            continue;
        }
        for (const auto& [broken, error] : failures)
            reportBrokenCardSet(broken, error);
        return;
    }
    throw Error("No card set could be opened, so the game cannot start; reinstalling the game puts the card packs back. " +
                std::string(failures.front().second.what()));
}

void TForm1::openCardSet(int index, FaceCheck check)
{
    // The set in use stays open, counted and previewed until the new one has
    // proved that every face of it decodes, so no dealt card can fail to turn;
    // at start-up the proof waits for the first frame.
    const int set = packNumber(index);
    const int faces = faceCounts[static_cast<std::size_t>(set - 1)];
    const std::string file = "Set" + std::to_string(set) + ".zip";
    CardLibrary library = CardLibrary::open(libraryPath(installPath, file), "Bin/" + file);
    // The first face is the preview: loading it checks it, and the check goes on from the second.
    GraphicPtr preview = library.loadPicture(firstFaceId);
    if (check == FaceCheck::Now)
        library.checkPictures(firstFaceId + 1, firstFaceId + faces - 1);
    cardSetLibrary = std::move(library);
    cardSetIndex = index;
    faceCount = faces;
    get<ui::Picture>("imgSet").setGraphic(std::move(preview));
    const bool checkScheduled = uncheckedCardSet_.has_value();
    uncheckedCardSet_ = check == FaceCheck::Now ? std::nullopt : std::optional<int>(set);
    if (uncheckedCardSet_ && !checkScheduled)
        app().afterNextFrame([this] { checkCardSetInUse(); });
}

void TForm1::checkCardSetInUse()
{
    if (!uncheckedCardSet_)
        return;
    const int set = *uncheckedCardSet_;
    uncheckedCardSet_.reset();
    try {
        cardSetLibrary.checkPictures(firstFaceId + 1, firstFaceId + faceCount - 1);
        // The last of the start-up's work: what it freed (the check's decoded
        // faces, its workers' heaps) goes back to the system, not kept for the run.
        returnFreedMemory();
    } catch (const Error& error) {
        // A damaged set, handled as at start-up: reported once, passed over from
        // then on, and the first set that opens deals the board again. With
        // none, the set stays and only its damaged faces fail. A session's end
        // while a message shows has closed the packs: nothing is opened then.
        reportBrokenCardSet(set, error);
        for (int candidate : fallbackOrder(set)) {
            if (app().terminated())
                return;
            if (brokenCardSets_.contains(candidate))
                continue;
            try {
                openCardSet(candidate, FaceCheck::Now);
            } catch (const Error& candidateError) {
                reportBrokenCardSet(candidate, candidateError);
                continue;
            }
            if (!get<ui::Panel>("pnlChange").visible() && !get<ui::Panel>("pnlScores").visible())
                newGame();
            return;
        }
    }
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
