// Loading the settings into the main window and the Options window as they are
// built, and saving them all when the main window closes. The live value of
// every setting is its control; the store copies them in and out.
#include "app/main_window.h"
#include "settings/options_window.h"

#include <array>

namespace tg {

namespace {

struct GameValue {
    const char* name;
    const char* radio;
    GameKind kind;
};

constexpr std::array<GameValue, 3> gameValues{{
    {"Pairs", "rbPairs", GameKind::Pairs},
    {"Match4", "rbMatch4", GameKind::Match4},
    {"Steps", "rbSteps", GameKind::Steps},
}};

// A board size is stored under its cell count: "4", "12", "16", "36".
std::string boardValueName(const BoardGeometry& board)
{
    return std::to_string(board.cells);
}

} // namespace

void TForm1::loadSettings()
{
    RegistryKey key(store_, settingsKey);
    if (key.valueExists("Set"))
        cardSetIndex = key.readInteger("Set");
    if (key.valueExists("Back"))
        backingId = key.readInteger("Back");
    if (key.valueExists("MyPictures"))
        myPicturesChosen = key.readBool("MyPictures");
    if (key.valueExists("Color")) {
        const ui::Color color{static_cast<std::uint32_t>(key.readInteger("Color"))};
        get<ui::Shape>("shpCurColor").setBrushColor(color);
        for (const BoardGeometry& board : boards())
            get<ui::Panel>(board.panel).setColor(color);
    }
    for (const BoardGeometry& board : boards()) {
        const std::string name = boardValueName(board);
        if (!key.valueExists(name))
            continue;
        auto& radio = get<ui::RadioButton>(board.sizeRadio);
        radio.setChecked(key.readBool(name), ui::Notify::No);
        if (!radio.checked())
            continue;
        mapBoardCells(board.cells);
        for (const BoardGeometry& other : boards())
            get<ui::Panel>(other.panel).setVisible(other.cells == board.cells);
    }
    for (const GameValue& game : gameValues) {
        if (!key.valueExists(game.name))
            continue;
        auto& radio = get<ui::RadioButton>(game.radio);
        radio.setChecked(key.readBool(game.name), ui::Notify::No);
        if (radio.checked())
            applyGameKind(game.kind);
    }
    get<ui::RadioButton>("rbAniOn").setChecked(key.readBool("Ani"), ui::Notify::No);
    if (!get<ui::RadioButton>("rbAniOn").checked())
        get<ui::RadioButton>("rbAniOff").setChecked(true, ui::Notify::No);
    loadHallOfFame(key);
    key.close();
}

void TForm1::saveSettings()
{
    TForm2& options = optionsWindow();
    // One transaction: a save that fails leaves every value as it was before.
    RegistryKey key(store_, settingsKey);
    key.writeBool("Sound", options.get<ui::RadioButton>("rbSoundOn").checked());
    key.writeBool("Keyboard", options.get<ui::RadioButton>("rbKeyBoardOff").checked());
    key.writeBool("Lock", options.get<ui::RadioButton>("rbLockOn").checked());
    key.writeBool("HallOfFame", options.get<ui::RadioButton>("rbHSOn").checked());
    key.writeInteger("Set", cardSetIndex);
    key.writeBool("MyPictures", myPicturesChoiceToSave());
    key.writeInteger("Back", backingId);
    key.writeInteger("Color", static_cast<std::int32_t>(get<ui::Shape>("shpCurColor").brushColor().value));
    for (const BoardGeometry& board : boards())
        key.writeBool(boardValueName(board), get<ui::RadioButton>(board.sizeRadio).checked());
    for (const GameValue& game : gameValues)
        key.writeBool(game.name, get<ui::RadioButton>(game.radio).checked());
    key.writeBool("Ani", get<ui::RadioButton>("rbAniOn").checked());
    key.writeBool("DelHS", options.get<ui::Picture>("imgDelHS").visible());
    key.writeBool("SayNames", options.get<ui::RadioButton>("rbSayNamesOn").checked());
    saveHallOfFame(key);
    key.close();
}

void TForm2::loadOptionSettings()
{
    // The five required values are read before any takes effect: a missing one
    // locks nothing. "SayNames" alone is read last, after the keyboard's lock
    // took effect; a mistyped one still ends the start, which gives the
    // keyboard back as every end does.
    RegistryKey key(store_, settingsKey);
    auto& soundOn = get<ui::RadioButton>("rbSoundOn");
    auto& keyboardOff = get<ui::RadioButton>("rbKeyBoardOff");
    auto& lockOn = get<ui::RadioButton>("rbLockOn");
    auto& hallOfFameOn = get<ui::RadioButton>("rbHSOn");
    soundOn.setChecked(key.readBool("Sound"), ui::Notify::No);
    keyboardOff.setChecked(key.readBool("Keyboard"), ui::Notify::No);
    lockOn.setChecked(key.readBool("Lock"), ui::Notify::No);
    hallOfFameOn.setChecked(key.readBool("HallOfFame"), ui::Notify::No);
    get<ui::Picture>("imgDelHS").setVisible(key.readBool("DelHS"));
    if (keyboardOff.checked()) {
        systemKeys_.setSystemKeysLocked(true);
    } else {
        systemKeys_.setSystemKeysLocked(false);
        get<ui::Label>("lblWarningKeyboard").setVisible(true);
    }
    // A stored false leaves its pair with no button checked until the partner is.
    if (!lockOn.checked())
        get<ui::RadioButton>("rbLockOff").setChecked(true, ui::Notify::No);
    if (!soundOn.checked())
        get<ui::RadioButton>("rbSoundOff").setChecked(true, ui::Notify::No);
    if (!keyboardOff.checked())
        get<ui::RadioButton>("rbKeyBoardOn").setChecked(true, ui::Notify::Yes);
    if (!hallOfFameOn.checked()) {
        get<ui::RadioButton>("rbHSOff").setChecked(true, ui::Notify::No);
        main_.get<ui::Picture>("imgHall").setVisible(false);
    }
    // Optional, as stores from before the card names lack it: missing is On.
    if (key.valueExists("SayNames") && !key.readBool("SayNames"))
        get<ui::RadioButton>("rbSayNamesOff").setChecked(true, ui::Notify::No);
    key.close();
}

} // namespace tg
