// My pictures: the photos of the family's own folder as the card set after set
// 18, offered while at least 18 of them are usable. The folder is read on a
// worker thread; its result reaches the game through the loop.
#include "app/main_window.h"

#include "platform/error.h"
#include "ui/application.h"

#include <algorithm>
#include <thread>

namespace tg {

namespace {

// The panel shows the reading once it has taken this long, and moves its dots at this pace.
constexpr int readingIndicationMs = 250;
// At most this many files that failed are named in the message; the rest are counted.
constexpr std::size_t namedFailures = 5;

// Decoding threads: the cores there are, but two at most, as each holds a whole
// decoded photo (up to the photo limits) while it scales it.
unsigned readingThreads()
{
    return std::clamp(std::thread::hardware_concurrency(), 1u, 2u);
}

std::string failuresMessage(const PhotoFolder& photos)
{
    std::string text = "My pictures needs " + std::to_string(minPhotos) + " pictures, but only " +
                       std::to_string(photos.pictures.size()) + " of the pictures in " + photos.folder.string() +
                       " could be used. Passed over:";
    for (std::size_t i = 0; i < photos.failures.size() && i < namedFailures; ++i)
        text += "\n" + photos.failures[i];
    if (photos.failures.size() > namedFailures)
        text += "\nand " + std::to_string(photos.failures.size() - namedFailures) + " more";
    return text;
}

} // namespace

void TForm1::buildMyPictures(const std::filesystem::path& picturesFolder)
{
    picturesFolder_ = picturesFolder;
    auto& panel = get<ui::Panel>("pnlChange");
    auto& label = panel.add(std::make_unique<ui::Label>());
    label.setName("lblMyPictures");
    label.setAutoSize(false);
    label.setAlignment(ui::Alignment::Center);
    label.setBounds({20, 226, 161, 16});
    label.setColor(panel.color());
    label.setFont({.family = panel.font().family, .height = -11, .bold = true});
    label.setVisible(false);
    auto& timer = panel.add(std::make_unique<ui::Timer>());
    timer.setName("tmrMyPictures");
    timer.setInterval(readingIndicationMs);
    timer.setEnabled(false);
    timer.onTimer = [this](ui::Control& sender) { tmrMyPicturesTimer(sender); };
}

GraphicPtr TForm1::loadFacePicture(int faceNumber)
{
    if (!myPicturesChosen)
        return cardSetLibrary.loadPicture(faceNumber + 100);
    if (!myPictures_ || faceNumber < 1 || faceNumber > static_cast<int>(myPictures_->pictures.size()))
        throw Error("My pictures has no picture " + std::to_string(faceNumber));
    return myPictures_->pictures[static_cast<std::size_t>(faceNumber - 1)];
}

bool TForm1::myPicturesFolderPresent() const
{
    std::error_code error;
    return !picturesFolder_.empty() && std::filesystem::is_directory(picturesFolder_, error);
}

void TForm1::openMyPicturesAtStart()
{
    // The stored choice holds while the folder is read; the set stored in "Set" is open meanwhile.
    const bool stored = myPicturesChosen;
    myPicturesChosen = false;
    if (stored && myPicturesFolderPresent())
        readMyPictures(cardSetIndex, 0);
}

bool TForm1::myPicturesChoiceToSave() const
{
    return myPicturesChosen || (myPicturesRead_ && myPicturesRead_->step == 0);
}

void TForm1::readMyPictures(int start, int step)
{
    const std::uint64_t generation = ++myPicturesReads_;
    myPicturesRead_ = MyPicturesRead{start, step, generation};
    auto& timer = get<ui::Timer>("tmrMyPictures");
    timer.setEnabled(false);
    timer.setEnabled(true);
    readingDots_ = 0;
    // Assigning asks the reader before, if any, to stop and waits for the picture it is on.
    myPicturesReader_ = std::jthread([&app = app(), this, generation, folder = picturesFolder_, previous = myPictures_](std::stop_token stop) {
        auto photos = readPhotoFolder(folder, previous, stop, readingThreads());
        if (photos)
            app.post([this, generation, photos] { myPicturesRead(generation, photos); });
    });
}

void TForm1::abandonMyPicturesRead()
{
    myPicturesRead_.reset();
    myPicturesReader_.request_stop();
    get<ui::Timer>("tmrMyPictures").setEnabled(false);
    showMyPicturesLabel();
}

void TForm1::tmrMyPicturesTimer(ui::Control&)
{
    readingDots_ = readingDots_ % 3 + 1;
    auto& label = get<ui::Label>("lblMyPictures");
    label.setCaption("Reading the pictures" + std::string(static_cast<std::size_t>(readingDots_), '.'));
    label.setVisible(true);
}

void TForm1::showMyPicturesLabel()
{
    auto& label = get<ui::Label>("lblMyPictures");
    label.setCaption("My pictures");
    label.setVisible(myPicturesChosen);
}

void TForm1::myPicturesRead(std::uint64_t generation, const std::shared_ptr<const PhotoFolder>& photos)
{
    const bool fresh = photos != myPictures_;
    // The set in play keeps its pictures: a reading only ever ends while it is not chosen.
    if (!myPicturesChosen)
        myPictures_ = photos;
    if (!myPicturesRead_ || myPicturesRead_->generation != generation)
        return;
    const MyPicturesRead read = *myPicturesRead_;
    myPicturesRead_.reset();
    get<ui::Timer>("tmrMyPictures").setEnabled(false);
    const bool usable = photos->pictures.size() >= static_cast<std::size_t>(minPhotos);
    const bool panelOpen = get<ui::Panel>("pnlChange").visible();
    if (read.step != 0 && !panelOpen) {
        // The panel was left while the folder was read: the set shown then is the one in play.
        showMyPicturesLabel();
    } else if (usable) {
        myPicturesChosen = true;
        faceCount = static_cast<int>(photos->pictures.size());
        get<ui::Picture>("imgSet").setGraphic(photos->pictures.front());
        showMyPicturesLabel();
        // A stored choice found at start-up replaces the first board while nobody has touched it.
        const bool untouched = app().activeWindow() == this && !panelOpen && !get<ui::Panel>("pnlScores").visible() &&
                               !clockRunning && pickCount == 0 && tries == 0 && !boardComplete;
        if (read.step == 0 && untouched)
            newGame();
    } else {
        showMyPicturesLabel();
        if (read.step != 0)
            browseFrom(read.start, myPicturesPosition, read.step, false);
    }
    // Files that failed are news once a reading: an unchanged folder passed again says nothing.
    const bool failuresMadeItShort = !usable && photos->failures.size() + photos->pictures.size() >= static_cast<std::size_t>(minPhotos);
    if (fresh && failuresMadeItShort)
        app().messageBox(failuresMessage(*photos));
}

} // namespace tg
