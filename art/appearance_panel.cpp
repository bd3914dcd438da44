// The appearance panel: card set, backing, board colour, game and endings.
#include "app/main_window.h"

#include "platform/error.h"
#include "ui/application.h"

namespace tg {

namespace {

constexpr int swatchCount = 216;
constexpr int swatchRows = 31;

// Swatches are named Shape61 to Shape282, without the numbers 101 to 106.
std::string swatchName(int i)
{
    const int number = 61 + i;
    return "Shape" + std::to_string(number >= 101 ? number + 6 : number);
}

// The 216 colours of six levels per channel, blue fastest; the first is a near
// black rather than black.
ui::Color swatchColor(int i)
{
    if (i == 0)
        return ui::Color::rgb(10, 10, 10);
    return ui::Color::rgb(51 * (i / 36), 51 * (i / 6 % 6), 51 * (i % 6));
}

ui::Rect swatchBounds(int i)
{
    const int column = i / swatchRows;
    const int row = i % swatchRows;
    // The last row sits 16 below the one before it, not 15.
    const int top = row < swatchRows - 1 ? 2 + 15 * row : 453;
    return {488 + 16 * column, top, 14, 14};
}

struct Letter {
    char letter;
    int top;
};

// SELECT BACKGROUND COLOR, written downwards beside the swatches.
constexpr Letter letters[] = {
    {'S', 40},  {'E', 56},  {'L', 72},  {'E', 88},  {'C', 104}, {'T', 120}, {'B', 144}, {'A', 160}, {'C', 176}, {'K', 192}, {'G', 208},
    {'R', 224}, {'O', 240}, {'U', 256}, {'N', 272}, {'D', 288}, {'C', 312}, {'O', 328}, {'L', 344}, {'O', 360}, {'R', 376},
};

} // namespace

void TForm1::buildAppearancePanel()
{
    auto& panel = get<ui::Panel>("pnlChange");
    for (int i = 0; i < swatchCount; ++i) {
        auto& swatch = panel.add(std::make_unique<ui::Shape>());
        swatch.setName(swatchName(i));
        swatch.setBounds(swatchBounds(i));
        swatch.setBrushColor(swatchColor(i));
        swatch.onMouseDown = [this](ui::Control& sender, ui::MouseButton button, ui::Point at) { Shape61MouseDown(sender, button, at); };
    }
    int index = 0;
    for (const Letter& letter : letters) {
        auto& label = panel.add(std::make_unique<ui::Label>());
        label.setName("lblLetter" + std::to_string(++index));
        label.setColor(panel.color());
        label.setFont({.family = panel.font().family, .height = -13, .bold = true});
        label.setPosition({464, letter.top});
        label.setCaption(std::string(1, letter.letter));
    }
}

void TForm1::lblSetUpMouseDown(ui::Control&, ui::MouseButton, ui::Point)
{
    browseCardSets(1);
}

void TForm1::lblSetDownMouseDown(ui::Control&, ui::MouseButton, ui::Point)
{
    browseCardSets(-1);
}

void TForm1::browseCardSets(int step)
{
    // An arrow while My pictures is read: the same way passes over it, the other way goes back.
    if (myPicturesRead_) {
        const MyPicturesRead read = *myPicturesRead_;
        abandonMyPicturesRead();
        if (read.step == step) {
            browseFrom(read.start, myPicturesPosition, step, false);
            return;
        }
    }
    const int shown = myPicturesChosen ? myPicturesPosition : cardSetIndex;
    browseFrom(shown, shown, step, true);
}

void TForm1::browseFrom(int start, int from, int step, bool mayReadMyPictures)
{
    // Every other position is tried at most once; with none that opens, the set in use stays.
    // My pictures is a position only while its folder exists; whether it holds
    // enough pictures is known once the worker has read it.
    int candidate = from;
    for (int tried = 0; tried < myPicturesPosition; ++tried) {
        if (step > 0)
            candidate = candidate + 1 > myPicturesPosition ? 1 : candidate + 1;
        else
            candidate = candidate - 1 < 1 ? myPicturesPosition : candidate - 1;
        if (candidate == start)
            return;
        if (candidate == myPicturesPosition) {
            if (mayReadMyPictures && myPicturesFolderPresent()) {
                readMyPictures(start, step);
                return;
            }
            continue;
        }
        if (brokenCardSets_.contains(candidate))
            continue;
        try {
            openCardSet(candidate);
            myPicturesChosen = false;
            showMyPicturesLabel();
            return;
        } catch (const Error& error) {
            reportBrokenCardSet(candidate, error);
        }
    }
}

void TForm1::lblBGUpMouseDown(ui::Control&, ui::MouseButton, ui::Point)
{
    backingId = backingId + 1 > lastBacking ? firstBacking : backingId + 1;
    showBackingPreview();
}

void TForm1::lbBGDownMouseDown(ui::Control&, ui::MouseButton, ui::Point)
{
    backingId = backingId - 1 < firstBacking ? lastBacking : backingId - 1;
    showBackingPreview();
}

void TForm1::Shape61MouseDown(ui::Control& sender, ui::MouseButton, ui::Point)
{
    playPickSound();
    const ui::Color color = dynamic_cast<ui::Shape&>(sender).brushColor();
    for (const BoardGeometry& board : boards())
        get<ui::Panel>(board.panel).setColor(color);
    get<ui::Shape>("shpCurColor").setBrushColor(color);
}

void TForm1::imgDoneMouseDown(ui::Control&, ui::MouseButton, ui::Point)
{
    playPickSound();
    get<ui::Panel>(boardGeometry(boardSize()).panel).setVisible(true);
    get<ui::Panel>("pnlChange").setVisible(false);
    get<ui::Panel>("pnlScores").setVisible(false);
    newGame();
}

} // namespace tg
