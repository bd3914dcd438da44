#pragma once
// The main window: it owns the game. The top bar, the left bar and the content
// area with the four boards, the appearance panel and the Hall of Fame page.
// Its methods live with their subsystems: start-up and shutdown here, boards in
// game/, card art in art/.
#include "art/card_library.h"
#include "game/board.h"
#include "halloffame/hall_of_fame.h"
#include "images/photo_folder.h"
#include "platform/shell.h"
#include "platform/sound.h"
#include "platform/system_keys.h"
#include "store/settings_store.h"
#include "ui/backend.h"
#include "ui/controls.h"
#include "ui/layout.h"
#include "ui/window.h"

#include <array>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace tg {

// The key of the settings under the current user.
inline constexpr const char* settingsKey = "Software\\Vantorel\\Tilegrove";
// The Hall of Fame's key, below the settings key.
inline constexpr const char* hallOfFameSubkey = "HS";

class TForm2;
class TForm5;

class TForm1 : public ui::Window {
public:
    // picturesFolder: the family's photo folder of My pictures; empty for none.
    TForm1(ui::Application& app, SettingsStore& store, Sound& sound, SystemKeys& systemKeys, Shell& shell,
           const std::filesystem::path& picturesFolder = {});
    ~TForm1() override;

    // Boards and cells (game/board_cells.cpp).
    void mapBoardCells(int boardSize);
    void showCardFace(ui::Picture& cell);
    void showCardBack(ui::Picture& cell);
    void hideAllCells();
    // A card leaves the board: the cell hides and lets its picture go.
    void hideCell(ui::Picture& cell);
    int boardSize();
    GameKind gameKind();

    // Card art (art/card_sets.cpp).
    void loadInstallPath();
    void openBackingLibrary();
    // At start-up: the set of cardSetIndex with its preview; a stored set that
    // fails is reported and set 1 taken instead, and when that fails the first
    // set after it that opens. Fails only when no set opens. The other faces
    // are checked once the first frame has been drawn (checkCardSetInUse).
    void loadCardSet();
    // Decodes every face of a set opened by loadCardSet; a damaged one is
    // handled as at start-up, and the board dealt again from the set taken.
    void checkCardSetInUse();
    void showBackingPreview();
    // The picture of backingId; a number outside the backings shows the first one and stays as it is.
    GraphicPtr loadBackingPicture();

    // Game control and clock (game/game_control.cpp), dealing (game/dealing.cpp).
    void newGame();
    void resetGame();
    void applyGameKind(GameKind kind);
    void dealPairs();
    void dealMatch4();
    void tmrTimeTimer(ui::Control& sender);
    void chooseBoardSize(int boardSize);
    void chooseGame(GameKind kind);
    void imgNewGameMouseDown(ui::Control& sender, ui::MouseButton button, ui::Point at);
    void imgGameOptionsMouseDown(ui::Control& sender, ui::MouseButton button, ui::Point at);

    // Turns (game/turns.cpp).
    void img4_1MouseDown(ui::Control& sender, ui::MouseButton button, ui::Point at);
    void Timer1Timer(ui::Control& sender);
    void evaluateTurn();

    // The appearance panel (art/appearance_panel.cpp).
    void lblSetUpMouseDown(ui::Control& sender, ui::MouseButton button, ui::Point at);
    void lblSetDownMouseDown(ui::Control& sender, ui::MouseButton button, ui::Point at);
    void lblBGUpMouseDown(ui::Control& sender, ui::MouseButton button, ui::Point at);
    void lbBGDownMouseDown(ui::Control& sender, ui::MouseButton button, ui::Point at);
    void Shape61MouseDown(ui::Control& sender, ui::MouseButton button, ui::Point at);
    void imgDoneMouseDown(ui::Control& sender, ui::MouseButton button, ui::Point at);

    // Sound cues (feedback/sound_cues.cpp): each plays one of its recordings at random.
    void playClickSound();
    void playMatchSound();
    void playMissSound();
    void playPickSound();
    // The Options window's sound switch.
    bool soundOn();

    // Spoken card names (feedback/card_names.cpp): the name of the face a card
    // shows, after its click, while Sound and "Say the card names" are On;
    // none for My pictures.
    void openVoiceLibrary();
    void sayCardName(ui::Picture& cell);
    bool sayNamesOn();
    // Whether a card's name is said now.
    bool namesSaid();
    // Reads every name of the set in play, once a set, where a parent is: at
    // the start and as the Options window closes. A pack that fails is an
    // error, and the names stay silent for the run.
    void checkCardNames();
    // What a name that failed at a card left for the parent, shown as the
    // Options window opens: a child's card never brings a box.
    void showCardNamesNotice();

    // Endings and the logo (feedback/endings.cpp).
    // One of the eight ending windows at random, modally; returns when it has closed.
    void showEnding();
    void playEndingTune(int number);
    void imgLogoMouseDown(ui::Control& sender, ui::MouseButton button, ui::Point at);

    // Hover highlighting (feedback/hover.cpp): the move handlers the layout
    // binds, and the same handlers for the controls built in code.
    ui::HandlerTable moveHandlers();
    void bindMoveHandlersOfBuiltControls();

    // Settings (settings/settings_io.cpp).
    void loadSettings();
    void saveSettings();

    // The Hall of Fame (halloffame/). The load and the save work in its key
    // "HS" below the open settings key, inside the settings' own transaction.
    // The load writes nothing: a missing key is an empty Hall of Fame.
    void loadHallOfFame(RegistryKey& settings);
    void saveHallOfFame(RegistryKey& settings);
    void showHallOfFameTables();
    void rankFinishedGame();
    void askInitials();
    void showHallOfFamePage();
    void clearHallOfFameHighlight();
    void clearHallOfFame();
    void imgHallMouseDown(ui::Control& sender, ui::MouseButton button, ui::Point at);
    // The initials window, created after the Options window.
    TForm5& initialsWindow();

    // Shell (app/main_window.cpp).
    void FormClose(ui::Control& sender);
    void imgExitMouseDown(ui::Control& sender, ui::MouseButton button, ui::Point at);
    // The Options window, created right after this one.
    TForm2& optionsWindow();

    // The Options command (settings/options_window.cpp).
    void imgOptionsMouseDown(ui::Control& sender, ui::MouseButton button, ui::Point at);

    // The parental lock (safety/parental_lock.cpp). True when the guarded
    // command may go ahead: the lock is Off, or the four numbers were clicked
    // from low to high. False at once when the main window closes meanwhile.
    bool passParentalLock();
    // Options, Help and Exit: none can be entered again while one of them waits.
    void setGuardedCommandsEnabled(bool enabled);
    void drawLockNumbers();
    // Lock button 1 to 4 clicked, on its disc or its number.
    void recordLockClick(int button);
    // Sets the instruction line at the largest size at which it fits its box.
    void setLockInstruction(const std::string& text);
    // The Help command (safety/help.cpp): lock, help notice, the help page, the end.
    void imgHelpMouseDown(ui::Control& sender, ui::MouseButton button, ui::Point at);
    // The help page below the installation folder.
    std::filesystem::path helpPath() const;
    // Asks the desktop to open the help page and waits, the game running on,
    // for the opener's answer (tmrHelpOpener bounds the wait); why it failed, if it did.
    std::optional<std::string> openHelpPage();

    // Display mode in force before the switch; given back at shutdown.
    ui::DisplayMode savedDisplayMode;
    CardLibrary cardSetLibrary;
    CardLibrary backingLibrary;
    // Bin/Voice.zip: the recordings of the card names.
    CardLibrary voiceLibrary;
    std::string installPath;

    // Game state.
    std::array<ui::Picture*, cellSlotCount> cellSlots{};
    int pickCount = 0;
    int tries = 0;
    int setsMatched = 0;
    bool boardComplete = false;
    bool clockRunning = false;
    double startTime = 0;   // time of day of the first click, as a fraction of a day
    double elapsedTime = 0; // game time at the last clock tick, as a fraction of a day
    bool hallOfFameShown = false;
    int cardSetIndex = 1;
    int faceCount = 0;
    // The set whose pack is open: cardSetIndex, or 1 for a number out of range.
    int openedCardSet() const;
    int backingId = 101;
    int logoFrame = 1;
    // My pictures (art/my_pictures.cpp): the family's photos are the open set;
    // cardSetIndex meanwhile keeps the last built-in set.
    bool myPicturesChosen = false;
    // The picture of a face of the open set: a photo of My pictures or a pack's.
    GraphicPtr loadFacePicture(int faceNumber);
    // Stored as "MyPictures": chosen, or a stored choice still being read at start-up.
    bool myPicturesChoiceToSave() const;

    // Hover highlighting: each flag is true while its button shows its hover picture.
    bool imgOptionsLit = false;
    bool imgHelpLit = false;
    bool imgExitLit = false;
    bool imgNewGameLit = false;
    bool imgGameOptionsLit = false;
    bool imgHallLit = false;
    bool imgPairsLit = false;
    bool imgMatchLit = false;
    bool imgStepsLit = false;
    bool imgDoneLit = false;
    bool imgPairsDoneLit = false;
    bool imgMatchDoneLit = false;
    bool imgStepsDoneLit = false;

    // The parental lock: buttons clicked in the current attempt, and the
    // numbers of the clicked buttons in the order of clicking.
    int lockClicks = 0;
    std::array<std::int32_t, 4> lockSequence{};

    // The Hall of Fame's tables, in the order of hallOfFameTables().
    std::array<HallOfFameTable, hallOfFameTableCount> hallOfFame{};
    // The initials askInitials fetched for the result being entered.
    std::string playerInitials;

protected:
    // The short window guard (safety/window_guards.cpp).
    bool filterMessage(ui::WindowMessage& message) override;

private:
    void deal(int cells, int copies);
    void completeBoard();
    void buildAppearancePanel();
    void buildHallOfFamePage();
    // The entry labels of each table, found once when the page is built.
    std::array<HallOfFameLabels, hallOfFameTableCount> hallOfFameLabels_{};
    // Card sets: a set is taken only when every face decodes; one that fails
    // is reported once and passed over from then on.
    // Now: every face decoded before the set is taken. AfterFirstFrame: the
    // preview alone, the rest by checkCardSetInUse once the first frame shows.
    enum class FaceCheck { Now, AfterFirstFrame };
    void openCardSet(int index, FaceCheck check = FaceCheck::Now);
    // The set opened at start-up whose faces have not been checked yet.
    std::optional<int> uncheckedCardSet_;
    void browseCardSets(int step);
    // Steps from position `from` (1 to 18, or myPicturesPosition) to the first
    // set that opens; passing `start` again ends the browse where it is.
    void browseFrom(int start, int from, int step, bool mayReadMyPictures);
    void reportBrokenCardSet(int set, const std::exception& error);
    std::set<int> brokenCardSets_;
    ui::Picture& pickedCard(int slot) { return *cellSlots[static_cast<std::size_t>(slot)]; }
    void setPickedCard(int slot, ui::Picture& cell) { cellSlots[static_cast<std::size_t>(slot)] = &cell; }

    // The monotonic time of the first click: the clock measures on it, so a game
    // across midnight keeps its true length.
    std::uint64_t startMonotonicMs_ = 0;
    void buildBoardCells();
    void createPlaceholders();
    ui::HandlerTable handlers();

    // afterSpeech: a cue that waits for a card's name still being said.
    void playCue(const std::string& prefix, int variants, bool afterSpeech = false);
    // A name that could not be said is reported once; the names stay silent for the run.
    bool voiceBroken_ = false;
    std::string voiceNotice_;
    // The set whose names were all read last.
    std::optional<int> namesCheckedSet_;
    void buildHelpOpening();

    SettingsStore& store_;
    Sound& sound_;
    SystemKeys& systemKeys_;
    Shell& shell_;
    // Cell slots refer to these until a board or a pick takes their place.
    std::vector<std::unique_ptr<ui::Picture>> placeholders_;

    // My pictures: the position after set 18, the last reading of the folder
    // (kept for the run, in memory only) and the reading under way.
    static constexpr int myPicturesPosition = 19;
    void buildMyPictures(const std::filesystem::path& picturesFolder);
    bool myPicturesFolderPresent() const;
    void openMyPicturesAtStart();
    // Reads the folder on a worker; step 0 is a stored choice at start-up, 1 or
    // -1 a browse from position start that goes on past My pictures when it falls short.
    void readMyPictures(int start, int step);
    void abandonMyPicturesRead();
    void myPicturesRead(std::uint64_t generation, const std::shared_ptr<const PhotoFolder>& photos);
    void tmrMyPicturesTimer(ui::Control& sender);
    void showMyPicturesLabel();
    struct MyPicturesRead {
        int start;
        int step;
        std::uint64_t generation;
    };
    std::filesystem::path picturesFolder_;
    std::shared_ptr<const PhotoFolder> myPictures_;
    std::optional<MyPicturesRead> myPicturesRead_;
    std::uint64_t myPicturesReads_ = 0;
    int readingDots_ = 0;
    // Last, so it is joined first when the window goes: its result is posted to the loop.
    std::jthread myPicturesReader_;
};

// Shows the program at width x height, scaled over the whole screen.
void switchDisplayMode(ui::Backend& display, int width, int height);

} // namespace tg
