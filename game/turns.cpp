// Turns: cards turn face up on a click, and one second after the turn is full
// it is judged. Pairs and Steps turn two cards, Match 4 four.
#include "app/main_window.h"

#include "settings/options_window.h"
#include "ui/application.h"

namespace tg {

namespace {

// The number of sets that finishes a board. Match 4 has one board of 36 cells, so 36 / 4 = 9; the
// other games use pairs, so 12 cells make 6 sets.
int setsToClear(GameKind kind, int boardSize)
{
    return kind == GameKind::Match4 ? 9 : boardSize / 2;
}

} // namespace

// pickCount is both the number of cards taken in this turn and the offset of the next free pick
// slot. Once the turn is full, clicks are ignored until evaluateTurn lowers the count. The sender
// must be a picture, since the reference cast throws for anything else.
void TForm1::img4_1MouseDown(ui::Control& sender, ui::MouseButton, ui::Point)
{
    auto& cell = dynamic_cast<ui::Picture&>(sender);
    // The clock starts with the first click on a card, not with the deal. Both the time of day and
    // the running millisecond count are noted at that moment.
    if (!clockRunning) {
        startTime = app().clock().timeOfDay();
        startMonotonicMs_ = app().now();
        get<ui::Timer>("tmrTime").setEnabled(true);
        clockRunning = true;
    }
    if (gameKind() == GameKind::Match4) {
        if (pickCount == 4)
            return;
        // The slot is written before the card is known to be new. That does no harm, because
        // pickCount moves on only for an accepted card and the next click overwrites the slot.
        setPickedCard(firstMatch4PickSlot + pickCount, cell);
        playClickSound();
        // Only slots below pickCount are compared; the slot at pickCount already holds this card
        // and would match itself.
        for (int slot = 0; slot < pickCount; ++slot)
            if (&pickedCard(firstMatch4PickSlot + slot) == &cell)
                return;
        showCardFace(cell);
        if (++pickCount == 4)
            get<ui::Timer>("Timer1").setEnabled(true);
        sayCardName(cell);
        return;
    }
    if (pickCount == 2)
        return;
    // A second click on the first card lands in slot 1 but leaves pickCount at 1, so the turn
    // stays open.
    setPickedCard(firstPairPickSlot + pickCount, cell);
    playClickSound();
    if (pickCount == 0) {
        showCardFace(cell);
        pickCount = 1;
        sayCardName(cell);
    } else if (&cell != &pickedCard(firstPairPickSlot)) {
        showCardFace(cell);
        pickCount = 2;
        get<ui::Timer>("Timer1").setEnabled(true);
        sayCardName(cell);
    }
}

void TForm1::Timer1Timer(ui::Control&)
{
    // The timer is stopped before judging, so a full turn counts once even when evaluateTurn leads
    // to the modal initials window.
    get<ui::Timer>("Timer1").setEnabled(false);
    evaluateTurn();
}

void TForm1::evaluateTurn()
{
    ++tries;
    get<ui::Label>("lblTries").setCaption(std::to_string(tries));
    const GameKind kind = gameKind();
    const int toClear = setsToClear(kind, boardSize());
    // Takes a matched set off the board. The cards are read from their pick slots, so it must run
    // before a slot is reused.
    const auto removeSet = [&](int firstSlot, int cards) {
        playMatchSound();
        for (int slot = firstSlot; slot < firstSlot + cards; ++slot)
            hideCell(pickedCard(slot));
        if (++setsMatched == toClear)
            boardComplete = true;
    };

    if (kind == GameKind::Match4) {
        pickCount = 0;
        bool allEqual = true;
        // Comparing three cards with the first is enough to show that all four tags are equal.
        for (int slot = 1; slot < 4; ++slot)
            allEqual = allEqual && pickedCard(firstMatch4PickSlot + slot).tag() == pickedCard(firstMatch4PickSlot).tag();
        if (allEqual) {
            removeSet(firstMatch4PickSlot, 4);
        } else {
            playMissSound();
            for (int slot = 0; slot < 4; ++slot)
                showCardBack(pickedCard(firstMatch4PickSlot + slot));
        }
    } else if (kind == GameKind::Pairs) {
        pickCount = 0;
        ui::Picture& first = pickedCard(firstPairPickSlot);
        ui::Picture& second = pickedCard(firstPairPickSlot + 1);
        if (first.tag() == second.tag()) {
            removeSet(firstPairPickSlot, 2);
        } else {
            playMissSound();
            showCardBack(first);
            showCardBack(second);
        }
    } else {
        // Steps chains its turns. If A and B differ, A is covered, B moves to the first slot and
        // pickCount becomes 1, so the next click C is judged against B and counts as another try.
        ui::Picture& first = pickedCard(firstPairPickSlot);
        ui::Picture& second = pickedCard(firstPairPickSlot + 1);
        if (first.tag() == second.tag()) {
            removeSet(firstPairPickSlot, 2);
            pickCount = 0;
        } else {
            // Only the older card hides; the newer one stays up and starts the next turn.
            playMissSound();
            showCardBack(first);
            setPickedCard(firstPairPickSlot, second);
            pickCount = 1;
        }
    }
    // Tested last, when pickCount is settled, because completeBoard may deal a new game.
    if (boardComplete)
        completeBoard();
}

void TForm1::completeBoard()
{
    get<ui::Timer>("tmrTime").setEnabled(false);
    if (get<ui::RadioButton>("rbAniOn").checked()) {
        showEnding();
        // The session may have ended while the ending showed: the board is not dealt again.
        if (app().terminated())
            return;
    }
    // The ranking can open the initials window, so the end of the session is tested again after
    // it.
    if (optionsWindow().get<ui::RadioButton>("rbHSOn").checked()) {
        rankFinishedGame();
        if (app().terminated())
            return;
    }
    // rankFinishedGame sets the flag when it leaves the page on screen, and a new deal would then
    // replace that page. The flag is cleared either way, so the next finished board starts afresh.
    if (!hallOfFameShown)
        newGame();
    hallOfFameShown = false;
}

} // namespace tg
