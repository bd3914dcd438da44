// The move handlers of the main window, the Options window and the initials
// window: which button, link or letter each control lights and which it puts out.
#include "feedback/hover.h"

#include "app/main_window.h"
#include "halloffame/initials_window.h"
#include "platform/resources.h"
#include "settings/options_window.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace tg {

// The lit flag is not touched here, so the caller must set it after this returns. lightButton
// passes the normal number plus one and darkenButton the normal number: imgOptions goes from 119
// to 120 and back to 119.
void showButtonPicture(ui::Window& window, const char* name, int bitmap)
{
    window.get<ui::Picture>(name).setGraphic(loadProgramGraphic("BITMAP", bitmap));
}

namespace {

// What the move handlers of one window do: each names the button it lights,
// if any, and the buttons it puts out.
template <class W> struct MoveRule {
    // Each name becomes a key of the handler table. It must be unique in the window, because
    // emplace keeps the first entry and drops a later one with the same key.
    std::vector<const char*> handlers;
    // Null when the control has no button of its own, as for panels, board cells and captions;
    // such a handler only puts buttons out.
    const HoverButton<W>* lights;
    std::vector<const HoverButton<W>*> darkens;
};

// The handlers keep references to the window and to the rule itself, not copies. The rules must
// therefore outlive every handler made from them, which holds for a constant at namespace scope
// such as mainRules but would fail for a temporary list.
template <class W> void addMoveHandlers(W& window, const std::vector<MoveRule<W>>& rules, ui::HandlerTable& table)
{
    for (const MoveRule<W>& rule : rules)
        for (const char* name : rule.handlers)
            table.emplace(name, ui::Control::MouseHandler([&window, &rule](ui::Control&, ui::MouseButton, ui::Point) {
                              // If loading the twin throws, the loop below is skipped for this
                              // move. The flag is still false then, so the next move over the
                              // control runs the whole rule again.
                              if (rule.lights)
                                  lightButton(window, *rule.lights);
                              for (const HoverButton<W>* button : rule.darkens)
                                  darkenButton(window, *button);
                          }));
}

using MainButton = HoverButton<TForm1>;
// The number is the normal bitmap, and the twin must directly follow it in the resources: 119 is
// dark and 120 lit. The member pointer must be a flag that no other button of the window uses, or
// the two would suppress each other's redraws.
constexpr MainButton options{"imgOptions", 119, &TForm1::imgOptionsLit};
constexpr MainButton help{"imgHelp", 113, &TForm1::imgHelpLit};
constexpr MainButton exitButton{"imgExit", 107, &TForm1::imgExitLit};
constexpr MainButton newGame{"imgNewGame", 117, &TForm1::imgNewGameLit};
constexpr MainButton gameOptions{"imgGameOptions", 109, &TForm1::imgGameOptionsLit};
constexpr MainButton hall{"imgHall", 111, &TForm1::imgHallLit};
constexpr MainButton pairs{"imgPairs", 121, &TForm1::imgPairsLit};
constexpr MainButton match{"imgMatch", 115, &TForm1::imgMatchLit};
constexpr MainButton steps{"imgSteps", 123, &TForm1::imgStepsLit};
// The four Done buttons share bitmaps 103 and 104 but are separate controls, so each has its own
// flag and can be lit or dark independently.
constexpr MainButton done{"imgDone", 103, &TForm1::imgDoneLit};
constexpr MainButton pairsDone{"imgPairsDone", 103, &TForm1::imgPairsDoneLit};
constexpr MainButton matchDone{"imgMatchDone", 103, &TForm1::imgMatchDoneLit};
constexpr MainButton stepsDone{"imgStepsDone", 103, &TForm1::imgStepsDoneLit};

// A button goes dark when the pointer reaches a control whose rule lists it. Moving from
// imgOptions to imgHelp runs imgHelpMouseMove: help changes from 113 to 114, options from 120 back
// to 119, and exitButton is left alone if it was not lit. A new button must be added to the rules
// of the controls around it and to mainButtons.
const std::vector<MoveRule<TForm1>> mainRules = {
    {{"imgOptionsMouseMove"}, &options, {&help}},
    {{"imgHelpMouseMove"}, &help, {&options, &exitButton}},
    {{"imgExitMouseMove"}, &exitButton, {&help}},
    {{"lblLockMouseMove"}, nullptr, {&exitButton}},
    {{"imgLogoMouseMove"}, nullptr, {&newGame}},
    {{"Panel1MouseMove"}, nullptr, {&options, &help, &exitButton, &newGame}},
    {{"imgNewGameMouseMove"}, &newGame, {&gameOptions}},
    {{"imgGameOptionsMouseMove"}, &gameOptions, {&newGame, &hall}},
    {{"imgHallMouseMove"}, &hall, {&gameOptions}},
    {{"Panel2MouseMove"}, nullptr, {&newGame, &gameOptions, &hall, &done, &pairsDone, &matchDone, &stepsDone}},
    {{"Panel3MouseMove", "lblTimeMouseMove"}, nullptr, {&done, &pairsDone, &matchDone, &stepsDone}},
    {{"pnlTwoMouseMove", "pnlThreeMouseMove", "pnlFourMouseMove", "pnlSixMouseMove"},
     nullptr,
     {&options, &help, &exitButton, &newGame, &gameOptions, &hall}},
    {{"img4_1MouseMove"}, nullptr, {&options, &help, &exitButton}},
    {{"img4_2MouseMove"}, nullptr, {&exitButton}},
    {{"img12_1MouseMove", "img16_1MouseMove", "img36_1MouseMove"}, nullptr, {&options, &help}},
    {{"img12_2MouseMove", "img16_2MouseMove", "img36_3MouseMove"}, nullptr, {&help, &exitButton}},
    {{"img36_2MouseMove"}, nullptr, {&help}},
    {{"img12_3MouseMove", "img16_3MouseMove", "img36_4MouseMove"}, nullptr, {&exitButton}},
    {{"pnlChangeMouseMove"},
     nullptr,
     {&options, &help, &exitButton, &newGame, &gameOptions, &hall, &done, &pairs, &match, &steps}},
    {{"GroupBox3MouseMove"}, nullptr, {&pairs, &match, &steps}},
    {{"imgPairsMouseMove", "rbPairsMouseMove"}, &pairs, {&match}},
    {{"imgMatchMouseMove", "rbMatch4MouseMove"}, &match, {&pairs, &steps}},
    {{"imgStepsMouseMove", "rbStepsMouseMove"}, &steps, {&match}},
    {{"imgDoneMouseMove", "Panel4MouseMove"}, &done, {}},
    {{"Label5MouseMove", "Shape238MouseMove", "Shape239MouseMove"}, nullptr, {&done}},
    {{"pnlScoresMouseMove"}, nullptr, {&options, &help, &exitButton, &newGame}},
    {{"PageScoresMouseMove"}, nullptr, {&options, &help, &exitButton, &newGame, &gameOptions, &hall}},
    {{"tabPairsMouseMove"}, nullptr, {&pairsDone, &options, &help, &exitButton, &newGame, &gameOptions, &hall}},
    {{"tabMatch4MouseMove"}, nullptr, {&matchDone, &options, &help, &exitButton, &newGame, &gameOptions, &hall}},
    {{"tabStepsMouseMove"}, nullptr, {&stepsDone, &options, &help, &exitButton, &newGame, &gameOptions, &hall}},
    {{"imgPairsDoneMouseMove", "Panel5MouseMove"}, &pairsDone, {}},
    {{"imgMatchDoneMouseMove", "Panel6MouseMove"}, &matchDone, {}},
    {{"imgStepsDoneMouseMove", "Panel7MouseMove"}, &stepsDone, {}},
};

// A lifted finger puts out every button it could have lit.
const std::vector<const MainButton*> mainButtons = {&options, &help,  &exitButton, &newGame,   &gameOptions, &hall,     &pairs,
                                                    &match,   &steps, &done,       &pairsDone, &matchDone,   &stepsDone};

// The board cells with a move handler, all in the first rows of their boards.
constexpr std::array<const char*, 12> cellsWithMoveHandlers{"img4_1",  "img4_2",  "img12_1", "img12_2", "img12_3", "img16_1",
                                                            "img16_2", "img16_3", "img36_1", "img36_2", "img36_3", "img36_4"};

// On the Hall of Fame page: the rank digit and the tries and time entries of
// the fifth rows of the lower tables, just above the Done strip.
struct PageLabel {
    // Name of an existing label, looked up when the handlers are bound.
    const char* name;
    // Key of a handler in the main window's table. The labels borrow the handler of their tab
    // page, so crossing one puts out the same buttons as crossing the bare page.
    const char* handler;
};
constexpr std::array<PageLabel, 16> pageLabelsWithMoveHandlers{{
    {"lblPairs16MovRank5", "tabPairsMouseMove"}, {"lblPairs16Mov4", "tabPairsMouseMove"},
    {"lblPairs16TimRank5", "tabPairsMouseMove"}, {"lblPairs16Tim4", "tabPairsMouseMove"},
    {"lblPairs36MovRank5", "tabPairsMouseMove"}, {"lblPairs36Mov4", "tabPairsMouseMove"},
    {"lblPairs36TimRank5", "tabPairsMouseMove"}, {"lblPairs36Tim4", "tabPairsMouseMove"},
    {"lblStep16MovRank5", "tabStepsMouseMove"},  {"lblStep16Mov4", "tabStepsMouseMove"},
    {"lblStep16TimRank5", "tabStepsMouseMove"},  {"lblStep16Tim4", "tabStepsMouseMove"},
    {"lblStep36MovRank5", "tabStepsMouseMove"},  {"lblStep36Mov4", "tabStepsMouseMove"},
    {"lblStep36TimRank5", "tabStepsMouseMove"},  {"lblStep36Tim4", "tabStepsMouseMove"},
}};

// The colour grid of the appearance panel starts at this left edge.
constexpr int swatchGridLeft = 488;

// Which handler a colour swatch at this place has, if any: the bottom three
// rows of the grid, and the two swatches above them in the first column.
const char* swatchMoveHandler(const ui::Control& swatch)
{
    // The match is on exact pixel tops, so moving the grid means changing these values and
    // swatchGridLeft together. A swatch at left 488 and top 407 gets Shape238MouseMove, its
    // right-hand neighbour gets nothing, and one at top 437 gets Label5MouseMove in any column.
    // All three handlers put out the same Done button.
    switch (swatch.top()) {
    case 422:
    case 437:
    case 453:
        return "Label5MouseMove";
    case 407:
        return swatch.left() == swatchGridLeft ? "Shape238MouseMove" : nullptr;
    case 392:
        return swatch.left() == swatchGridLeft ? "Shape239MouseMove" : nullptr;
    default:
        return nullptr;
    }
}

using OptionsButton = HoverButton<TForm2>;
// Normal bitmaps 101 and 105, with the lit twins at 102 and 106.
constexpr OptionsButton back{"imgBack", 101, &TForm2::imgBackLit};
constexpr OptionsButton delHS{"imgDelHS", 105, &TForm2::imgDelHSLit};

// The Options window's links light by font colour, not by picture.
struct OptionsRule {
    // Keys in the Options window's handler table, unique there as in MoveRule.
    std::vector<const char*> handlers;
    // Links are given by index (cc, req, report), not by pointer as the buttons are.
    std::vector<std::size_t> lightsLinks;
    // A link listed here still stays white while its panel is selected; darkenLink makes that
    // exception.
    std::vector<std::size_t> darkensLinks;
    // Null when the handler lights no picture button.
    const OptionsButton* lights;
    std::vector<const OptionsButton*> darkens;
};

// These indices address TForm2::links, linkLit and linkSelected alike, so the three arrays must
// keep the same order as these constants.
constexpr std::size_t cc = 0;
constexpr std::size_t req = 1;
constexpr std::size_t report = 2;

// The form's own handler puts out everything, while a link's handler puts out only the links next
// to it. Moving from lblReq to lblCC whitens link 0 and blackens link 1, unless link 1 is
// selected.
const std::vector<OptionsRule> optionsRules = {
    {{"FormMouseMove"}, {}, {cc, req, report}, nullptr, {&back, &delHS}},
    {{"lblCCMouseMove"}, {cc}, {req}, nullptr, {}},
    {{"lblReqMouseMove"}, {req}, {cc, report}, nullptr, {}},
    {{"lblReportMouseMove"}, {report}, {req}, nullptr, {}},
    {{"imgBackMouseMove"}, {}, {}, &back, {}},
    {{"imgDelHSMouseMove"}, {}, {}, &delHS, {}},
    {{"GroupBox3MouseMove", "rbHSOnMouseMove", "rbHSOffMouseMove", "pnlBaseMouseMove", "pnlAboutMouseMove", "pnlCCMouseMove",
      "Label15MouseMove"},
     {},
     {},
     nullptr,
     {&delHS}},
};

// Changes a copy of the label's font and sets it back whole, so that size, style and face survive
// the change of colour. Both the links and the letters of the initials window use it.
void setFontColor(ui::Label& label, ui::Color color)
{
    ui::Font font = label.font();
    font.color = color;
    label.setFont(font);
}

// The index must be below links.size(), as it picks the label's name without a check.
void setLinkColor(TForm2& window, std::size_t link, ui::Color color)
{
    setFontColor(window.get<ui::Label>(TForm2::links[link]), color);
}

void lightLink(TForm2& window, std::size_t link)
{
    // Repeated moves over a lit link end here, so the font is set once for each change of state.
    if (window.linkLit[link])
        return;
    setLinkColor(window, link, ui::colors::white);
    window.linkLit[link] = true;
}

// The link of the panel shown stays white.
void darkenLink(TForm2& window, std::size_t link)
{
    // A selected link keeps linkLit true as well. Once it is no longer selected, the next call for
    // it passes this test and turns it black.
    if (!window.linkLit[link] || window.linkSelected[link])
        return;
    setLinkColor(window, link, ui::colors::black);
    window.linkLit[link] = false;
}

using InitialsButton = HoverButton<TForm5>;
// Normal bitmaps 103 and 125, lit 104 and 126. This imgDone belongs to TForm5 and has its own
// flag, apart from the main window's button of the same name.
constexpr InitialsButton initialsDone{"imgDone", 103, &TForm5::imgDoneLit};
constexpr InitialsButton startOver{"imgStartOver", 125, &TForm5::imgStartOverLit};

// Besides the letters' own handlers: whether a handler darkens the letters,
// and the buttons it lights or puts out.
struct InitialsRule {
    // Must not repeat a name that the letter loop in TForm5::moveHandlers generates: that loop
    // runs first and its entry would win.
    std::vector<const char*> handlers;
    // Applies to all letters at once, since no rule needs to know which one is white.
    bool darkensLetters;
    const InitialsButton* lights;
    std::vector<const InitialsButton*> darkens;
};

// Crossing lblOne blackens the letters and puts out Done, while Panel2 leaves the letters alone
// and puts out both buttons. Reaching a button lights it without touching the letters.
const std::vector<InitialsRule> initialsRules = {
    {{"Label27MouseMove", "Label28MouseMove"}, true, nullptr, {}},
    {{"lblOneMouseMove", "lblTwoMouseMove"}, true, nullptr, {&initialsDone}},
    {{"lblThreeMouseMove", "Panel1MouseMove", "FormMouseMove"}, true, nullptr, {&initialsDone, &startOver}},
    {{"Panel2MouseMove"}, false, nullptr, {&initialsDone, &startOver}},
    {{"imgDoneMouseMove"}, false, &initialsDone, {}},
    {{"imgStartOverMouseMove"}, false, &startOver, {}},
};

} // namespace

// Builds a new table on each call. Its handlers hold this window's address, so neither they nor
// copies of them may be called after the window is gone.
ui::HandlerTable TForm1::moveHandlers()
{
    ui::HandlerTable table;
    addMoveHandlers(*this, mainRules, table);
    // This entry is a NotifyHandler, unlike the mouse handlers beside it, so a reader of the table
    // must ask for the right type.
    table.emplace("FormPointerLeave", ui::Control::NotifyHandler([this](ui::Control&) {
                      for (const MainButton* button : mainButtons)
                          darkenButton(*this, *button);
                  }));
    return table;
}

// Gives controls made in code the handlers that their names call for. The board cells, swatches
// and score labels must already exist, so this has to run after they are built. The table is
// local, but each control receives its own copy of the handler.
void TForm1::bindMoveHandlersOfBuiltControls()
{
    const ui::HandlerTable table = moveHandlers();
    const auto bind = [&](ui::Control& control, const std::string& handler) {
        // An unknown name makes at() throw, and a name that stands for a NotifyHandler makes
        // std::get throw, so a misspelt entry in the lists above shows up at binding.
        control.onMouseMove = std::get<ui::Control::MouseHandler>(table.at(handler));
    };
    // "img4_1" becomes the key "img4_1MouseMove", so each cell in the list needs a rule of that
    // name in mainRules.
    for (const char* cell : cellsWithMoveHandlers)
        bind(get<ui::Picture>(cell), std::string(cell) + "MouseMove");
    // Only shapes from the grid's left edge onwards are considered; other children of the panel
    // keep whatever handler they have.
    for (auto& child : get<ui::Panel>("pnlChange").children())
        if (dynamic_cast<ui::Shape*>(child.get()) && child->left() >= swatchGridLeft)
            if (const char* handler = swatchMoveHandler(*child))
                bind(*child, handler);
    for (const PageLabel& label : pageLabelsWithMoveHandlers)
        bind(get<ui::Label>(label.name), label.handler);
}

// The handlers refer to entries of optionsRules, which lives as long as the program, and to this
// window, which must outlive them.
ui::HandlerTable TForm2::moveHandlers()
{
    ui::HandlerTable table;
    for (const OptionsRule& rule : optionsRules)
        for (const char* name : rule.handlers)
            table.emplace(name, ui::Control::MouseHandler([this, &rule](ui::Control&, ui::MouseButton, ui::Point) {
                              for (std::size_t link : rule.lightsLinks)
                                  lightLink(*this, link);
                              for (std::size_t link : rule.darkensLinks)
                                  darkenLink(*this, link);
                              if (rule.lights)
                                  lightButton(*this, *rule.lights);
                              for (const OptionsButton* button : rule.darkens)
                                  darkenButton(*this, *button);
                          }));
    // The link of the selected panel stays white even here, because darkenLink skips it; both
    // picture buttons go dark.
    table.emplace("FormPointerLeave", ui::Control::NotifyHandler([this](ui::Control&) {
                      for (std::size_t link = 0; link < links.size(); ++link)
                          darkenLink(*this, link);
                      darkenButton(*this, back);
                      darkenButton(*this, delHS);
                  }));
    return table;
}

} // namespace tg

namespace tg {

// Letters have no lit flags: the font colour itself is the state, which the letter handlers read
// back.
void TForm5::darkenLetters()
{
    // A letter already black is left as it is: nothing is drawn again.
    for (ui::Label* letter : letters_)
        setFontColor(*letter, ui::colors::black);
}

// Letter handlers come from the loop, the rest from initialsRules. The index is captured by value,
// so entry 2 makes Label3MouseMove and keeps acting on letters_[2] after the loop has ended.
ui::HandlerTable TForm5::moveHandlers()
{
    ui::HandlerTable table;
    // Label1MouseMove to Label26MouseMove: the letter under the pointer turns
    // white, and only a black one changes anything.
    for (std::size_t i = 0; i < letters_.size(); ++i)
        table.emplace("Label" + std::to_string(i + 1) + "MouseMove",
                      ui::Control::MouseHandler([this, i](ui::Control&, ui::MouseButton, ui::Point) {
                          ui::Label& letter = *letters_[i];
                          // A white letter is already the highlighted one, so further moves over
                          // it stop before any font is touched.
                          if (letter.font().color != ui::colors::black)
                              return;
                          // Blackening all letters before whitening this one keeps at most one
                          // white, even when the pointer jumps between letters that are not
                          // neighbours.
                          darkenLetters();
                          setFontColor(letter, ui::colors::white);
                      }));
    for (const InitialsRule& rule : initialsRules)
        for (const char* name : rule.handlers)
            table.emplace(name, ui::Control::MouseHandler([this, &rule](ui::Control&, ui::MouseButton, ui::Point) {
                              if (rule.darkensLetters)
                                  darkenLetters();
                              if (rule.lights)
                                  lightButton(*this, *rule.lights);
                              for (const InitialsButton* button : rule.darkens)
                                  darkenButton(*this, *button);
                          }));
    // Covers leaving straight from a letter or button, when no neighbouring control gets a move
    // that would put it out.
    table.emplace("FormPointerLeave", ui::Control::NotifyHandler([this](ui::Control&) {
                      darkenLetters();
                      darkenButton(*this, initialsDone);
                      darkenButton(*this, startOver);
                  }));
    return table;
}

} // namespace tg
