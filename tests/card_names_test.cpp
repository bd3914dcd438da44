// Spoken card names: which recording follows which card, when none does, the
// order with the click and the judgement's cues, and the parent's switch.
#include "app/main_window.h"
#include "tests/board_play.h"
#include "tests/portable.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>

namespace tg::test {
namespace {

// The recording the build put in the voice pack for a face, read with libzip itself.
std::vector<std::uint8_t> packedRecording(int set, int faceNumber)
{
    const std::string file = (builtCardPacks() / "Voice.zip").string();
    int code = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_RDONLY, &code);
    if (!archive)
        throw Error("The voice pack " + file + " could not be opened");
    const std::string entry = "Set" + std::to_string(set) + "/" + std::to_string(faceNumber + 100) + ".ogg";
    zip_stat_t stat;
    std::vector<std::uint8_t> bytes;
    if (zip_stat(archive, entry.c_str(), 0, &stat) == 0) {
        bytes.resize(static_cast<std::size_t>(stat.size));
        zip_file_t* stream = zip_fopen(archive, entry.c_str(), 0);
        zip_fread(stream, bytes.data(), bytes.size());
        zip_fclose(stream);
    }
    zip_discard(archive);
    if (bytes.empty())
        throw Error(entry + " is missing from " + file);
    return bytes;
}

// The sound requests since the last call.
class Events {
public:
    explicit Events(Harness& h) : h_(h), seen_(h.soundEvents().size()) {}
    std::vector<std::string> take()
    {
        std::vector<std::string> taken;
        const auto& events = h_.soundEvents();
        for (std::size_t i = seen_; i < events.size(); ++i) {
            // A cue's variant is drawn at random: "CLICK2" reads "CLICK".
            const std::string& e = events[i];
            taken.push_back(e.starts_with("say ") ? e : e.substr(0, e.find_last_not_of("0123456789") + 1));
        }
        seen_ = events.size();
        return taken;
    }

private:
    Harness& h_;
    std::size_t seen_;
};

using Sequence = std::vector<std::string>;

std::string said(int set, int faceNumber)
{
    return "say Set" + std::to_string(set) + "/" + std::to_string(faceNumber + 100);
}

HarnessOptions game(const char* kind, int set, std::map<std::string, std::int32_t> more = {})
{
    more.emplace("Set", set);
    for (const char* each : {"Pairs", "Match4", "Steps"})
        more.emplace(each, std::string(each) == kind ? 1 : 0);
    return withValues(std::move(more));
}

TEST(CardNames, TheFaceThatTurnedSaysItsOwnRecordingInEveryGame)
{
    struct Case {
        const char* game;
        int set;
        int cells;
    };
    const Case cases[] = {
        {"Pairs", 1, 4}, {"Steps", 11, 4}, {"Match4", 10, 36}, {"Pairs", 17, 4}, {"Match4", 4, 36}, {"Steps", 13, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.game) + ", set " + std::to_string(c.set));
        Harness h(game(c.game, c.set));
        ASSERT_EQ(h.form().cardSetIndex, c.set);
        const std::vector<int> faces = dealtFaces(h, c.cells);
        // The first card, then the first card of another face.
        std::size_t other = 1;
        while (faces[other] == faces[0])
            ++other;
        for (const std::size_t k : {std::size_t{0}, other}) {
            Events events(h);
            h.click(cellName(c.cells, static_cast<int>(k) + 1));
            EXPECT_EQ(events.take(), (Sequence{"CLICK", said(c.set, faces[k])}));
            ASSERT_FALSE(h.namesSpoken().empty());
            EXPECT_EQ(h.namesSpoken().back().data, packedRecording(c.set, faces[k])) << "face " << faces[k];
        }
    }
}

TEST(CardNames, ANameFollowsItsClickAndTheJudgementWaitsForIt)
{
    Harness h(game("Pairs", 2));
    for (int k = 1; k <= 4; ++k)
        h.get<ui::Picture>(cellName(4, k)).setTag(k <= 2 ? k : k - 2); // faces 1, 2, 1, 2
    Events events(h);
    h.click("img4_1");
    EXPECT_EQ(events.take(), (Sequence{"CLICK", said(2, 1)}));
    h.click("img4_1");
    EXPECT_EQ(events.take(), Sequence{"CLICK"}) << "the card already up turns nothing, so says nothing";
    h.click("img4_2");
    EXPECT_EQ(events.take(), (Sequence{"CLICK", said(2, 2)}));
    h.click("img4_3");
    EXPECT_EQ(events.take(), Sequence{}) << "a click while the turn waits";
    h.advance(1000);
    EXPECT_EQ(events.take(), Sequence{"after speech NO"});
    h.click("img4_1");
    h.click("img4_3");
    EXPECT_EQ(events.take(), (Sequence{"CLICK", said(2, 1), "CLICK", said(2, 1)}));
    h.advance(1000);
    EXPECT_EQ(events.take(), Sequence{"after speech SMATCH"});
}

// Photos of one colour each, enough for My pictures to be offered.
class PhotoFolder {
public:
    PhotoFolder()
    {
        path_ = makeTemporaryFolder("tilegrove-names-");
        for (int i = 0; i < 18; ++i) {
            SDL_Surface* photo = SDL_CreateRGBSurfaceWithFormat(0, 30, 40, 32, SDL_PIXELFORMAT_RGBA32);
            SDL_FillRect(photo, nullptr, SDL_MapRGB(photo->format, static_cast<Uint8>(i * 13), static_cast<Uint8>(200 - i * 9), 90));
            IMG_SavePNG(photo, (path_ / ("photo" + std::to_string(i + 10) + ".png")).string().c_str());
            SDL_FreeSurface(photo);
        }
    }
    ~PhotoFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The faces 1, 2, 1, 2 on the 2 x 2 board: cells 1 and 3 are a pair, 2 and 4 the other.
void dealTwoPairs(Harness& h)
{
    for (int k = 1; k <= 4; ++k)
        h.get<ui::Picture>(cellName(4, k)).setTag(k <= 2 ? k : k - 2);
}

// A miss and a match, each judged a second after its second card: what a
// turn sounds like with no names said.
void playAMissAndAMatch(Harness& h, Events& events)
{
    h.click("img4_1");
    h.click("img4_2");
    h.advance(1000);
    EXPECT_EQ(events.take(), (Sequence{"CLICK", "CLICK", "after speech NO"})) << "the miss";
    h.click("img4_1");
    h.click("img4_3");
    h.advance(1000);
    EXPECT_EQ(events.take(), (Sequence{"CLICK", "CLICK", "after speech SMATCH"})) << "the match";
    EXPECT_TRUE(h.namesSpoken().empty());
}

TEST(CardNames, NoneWithTheSwitchOffSoundOffOrMyPictures)
{
    {
        Harness h(game("Pairs", 1, {{"SayNames", 0}}));
        EXPECT_TRUE(h.state("TForm2.rbSayNamesOff").checked.value());
        dealTwoPairs(h);
        Events events(h);
        playAMissAndAMatch(h, events);
    }
    {
        Harness h(game("Match4", 1, {{"Sound", 0}}));
        h.click("img36_1");
        EXPECT_TRUE(h.soundEvents().empty());
    }
    {
        PhotoFolder photos;
        HarnessOptions options = game("Steps", 1, {{"MyPictures", 1}});
        options.picturesFolder = photos.path();
        Harness h(options);
        h.awaitBackgroundWork();
        ASSERT_TRUE(h.form().myPicturesChosen);
        Events events(h);
        h.click("img4_1");
        h.click("img4_2");
        EXPECT_TRUE(h.namesSpoken().empty()) << "photos have no words";
        EXPECT_EQ(events.take(), (Sequence{"CLICK", "CLICK"})) << "the two clicks";
    }
    {
        // Switched off in the Options window: the very next card is silent.
        Harness h(game("Pairs", 1));
        h.get<ui::RadioButton>("TForm2.rbSayNamesOff").setChecked(true, ui::Notify::Yes);
        dealTwoPairs(h);
        Events events(h);
        playAMissAndAMatch(h, events);
    }
}

// The last pair of a board with an ending: the match waits for the last
// card's name, and the ending's tune waits for the match rather than silence it.
TEST(CardNames, TheLastMatchIsHeardAfterTheNameAndBeforeTheEndingsTune)
{
    Harness h(game("Pairs", 2, {{"Ani", 1}, {"HallOfFame", 0}}));
    dealTwoPairs(h);
    h.click("img4_1");
    h.click("img4_3");
    h.advance(1000);
    Events events(h);
    h.click("img4_2");
    h.click("img4_4");
    h.advance(1000);
    const Sequence heard = events.take();
    EXPECT_EQ(heard, (Sequence{"CLICK", said(2, 2), "CLICK", said(2, 2), "after speech SMATCH", "after cue FIN"}));
    EXPECT_NE(h.app().activeWindow(), h.app().mainWindow()) << "the ending shows";
}

TEST(CardNames, TheSwitchIsStoredAsSayNamesAndAMissingValueIsOn)
{
    {
        // A first start writes it On.
        Harness h({.installerSettings = false});
        RegistryKey key(h.store(), settingsKey);
        EXPECT_EQ(key.readInteger("SayNames"), 1);
        key.close();
    }
    {
        // A store from before the switch: the required values alone.
        HarnessOptions options{.installerSettings = false};
        options.prepare = [](SettingsStore& store, const std::filesystem::path& folder) {
            RegistryKey key(store, settingsKey);
            for (const char* name : {"Ani", "Sound", "Lock", "HallOfFame", "Warning", "WarningHelp"})
                key.writeInteger(name, 1);
            key.writeInteger("Keyboard", 0);
            key.writeInteger("DelHS", 0);
            key.writeString("InstallPath", folder.string());
            key.close();
        };
        Harness h(options);
        EXPECT_TRUE(h.state("TForm2.rbSayNamesOn").checked.value());
        EXPECT_FALSE(h.state("TForm2.rbSayNamesOff").checked.value());
        h.click("img4_1");
        EXPECT_EQ(h.namesSpoken().size(), 1u);
        // Switched Off by the parent, it is saved with the others at shutdown.
        h.get<ui::RadioButton>("TForm2.rbSayNamesOff").setChecked(true, ui::Notify::Yes);
        h.quit();
        RegistryKey key(h.store(), settingsKey);
        EXPECT_EQ(key.valueType("SayNames"), ValueType::DWord);
        EXPECT_EQ(key.readInteger("SayNames"), 0);
        key.close();
    }
    {
        Harness h(withValues({{"SayNames", 0}, {"Keyboard", 0}}));
        h.get<ui::RadioButton>("TForm2.rbSayNamesOn").setChecked(true, ui::Notify::Yes);
        h.quit();
        RegistryKey key(h.store(), settingsKey);
        EXPECT_EQ(key.readInteger("SayNames"), 1);
        key.close();
    }
}

TEST(CardNames, AMissingVoicePackIsToldAtTheStartNeverAtACardAndTheGamePlaysOn)
{
    Harness h({.leaveOutPacks = {"Voice.zip"}});
    // As the game shows, where the parent who started it is.
    ASSERT_TRUE(h.messageBoxShowing());
    ASSERT_EQ(h.messageBoxes().size(), 1u);
    const std::string message = h.messageBoxes().back().text;
    EXPECT_NE(message.find("Voice.zip"), std::string::npos) << message;
    EXPECT_NE(message.find("\"Say the card names\" in Options switches them off"), std::string::npos) << message;
    h.dismissMessageBox();
    h.click("img4_1");
    EXPECT_FALSE(h.messageBoxShowing()) << "never at a child's card";
    EXPECT_TRUE(faceUp(h, "img4_1"));
    h.click("img4_2");
    EXPECT_FALSE(h.messageBoxShowing());
    EXPECT_TRUE(faceUp(h, "img4_2"));
    EXPECT_EQ(h.soundsPlayed().size(), 2u) << "the clicks still sound";
    EXPECT_TRUE(h.namesSpoken().empty());
    // Once a session: neither the Options window nor its closing tells it again.
    h.pressThroughTheLock("imgOptions");
    EXPECT_FALSE(h.messageBoxShowing());
    h.click("TForm2.imgBack");
    EXPECT_FALSE(h.window("TForm2").visible());
    EXPECT_EQ(h.messageBoxes().size(), 1u);
}

TEST(CardNames, ANameThatFailsAtACardIsToldAsTheOptionsWindowOpens)
{
    // Off at the start: nothing is read then.
    HarnessOptions options = withValues({{"SayNames", 0}});
    options.leaveOutPacks = {"Voice.zip"};
    Harness h(options);
    EXPECT_FALSE(h.messageBoxShowing());
    h.get<ui::RadioButton>("TForm2.rbSayNamesOn").setChecked(true, ui::Notify::Yes);
    h.click("img4_1");
    EXPECT_FALSE(h.messageBoxShowing()) << "never at a child's card";
    EXPECT_TRUE(faceUp(h, "img4_1"));
    EXPECT_TRUE(h.namesSpoken().empty());
    h.pressThroughTheLock("imgOptions");
    ASSERT_TRUE(h.messageBoxShowing());
    ASSERT_EQ(h.messageBoxes().size(), 1u);
    EXPECT_NE(h.messageBoxes().back().text.find("Voice.zip"), std::string::npos) << h.messageBoxes().back().text;
    h.dismissMessageBox();
    EXPECT_TRUE(h.window("TForm2").visible()) << "the Options window opens after it";
    h.click("TForm2.imgBack");
    EXPECT_EQ(h.messageBoxes().size(), 1u) << "told once";
}

TEST(CardNames, NamesSwitchedOnInOptionsAreReadAsItCloses)
{
    HarnessOptions options = withValues({{"SayNames", 0}});
    options.leaveOutPacks = {"Voice.zip"};
    Harness h(options);
    EXPECT_FALSE(h.messageBoxShowing());
    h.pressThroughTheLock("imgOptions");
    h.click("TForm2.rbSayNamesOn");
    h.click("TForm2.imgBack");
    // The parent is still there.
    ASSERT_TRUE(h.messageBoxShowing());
    EXPECT_NE(h.messageBoxes().back().text.find("Voice.zip"), std::string::npos) << h.messageBoxes().back().text;
    h.dismissMessageBox();
    h.click("img4_1");
    EXPECT_FALSE(h.messageBoxShowing());
    EXPECT_TRUE(h.namesSpoken().empty());
}

} // namespace
} // namespace tg::test
