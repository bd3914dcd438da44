// The program's one generator, drawn exactly as the rules say. A model written
// from the rules of dealing, of the sound cues and of the ending's choice, on a
// generator seeded with the same calendar seconds, must give the same faces and
// the same recordings value for value: one draw too many or too few anywhere
// shifts everything after it.
#include "platform/random.h"
#include "tests/board_play.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tg::test {
namespace {

class Model {
public:
    explicit Model(std::int64_t calendarSeconds) { random_.seed(static_cast<std::uint64_t>(calendarSeconds)); }

    // The next value r, below 2^31, used as r mod n.
    int draw(int n)
    {
        const std::uint32_t r = random_.next();
        EXPECT_LT(r, 1u << 31);
        return static_cast<int>(r % static_cast<std::uint32_t>(n));
    }

    // A cue with K recordings plays the prefix and r mod K + 1.
    void cue(const std::string& prefix, int variants) { sounds.push_back(prefix + std::to_string(draw(variants) + 1)); }
    void pick() { cue("PICK", 2); }
    void click() { cue("CLICK", 3); }
    void match() { cue("SMATCH", 2); }
    void miss() { cue("NO", 6); }

    // Each face in turn: a face number new on the board (r mod faceCount + 1),
    // then a slot (r mod n) drawn until `copies` free slots have taken it.
    std::vector<int> deal(int cells, int copies, int faceCount)
    {
        std::vector<int> faces(static_cast<std::size_t>(cells), 0);
        for (int set = 0; set < cells / copies; ++set) {
            int face = 0;
            do
                face = draw(faceCount) + 1;
            while (std::find(faces.begin(), faces.end(), face) != faces.end());
            for (int placed = 0; placed < copies;) {
                int& slot = faces[static_cast<std::size_t>(draw(cells))];
                if (slot == 0) {
                    slot = face;
                    ++placed;
                }
            }
        }
        return faces;
    }

    std::vector<std::string> sounds;

private:
    Random random_;
};

void playTheScript(std::int64_t seed)
{
    Harness h(withoutHallOfFame({.calendarSeconds = seed}));
    Model model(seed);
    const auto expectSame = [&](int cells, const std::vector<int>& faces, const char* step) {
        EXPECT_EQ(dealtFaces(h, cells), faces) << step;
        EXPECT_EQ(h.soundsPlayed(), model.sounds) << step;
    };

    std::vector<int> faces = model.deal(4, 2, 26);
    expectSame(4, faces, "the deal at start-up");

    // Endings off: the panel's button and All Done pick, the radio is silent.
    h.click("imgGameOptions");
    model.pick();
    h.click("rbAniOff");
    h.click("imgDone");
    model.pick();
    faces = model.deal(4, 2, 26);
    expectSame(4, faces, "All Done");

    h.click("rbThree");
    model.pick();
    faces = model.deal(12, 2, 26);
    expectSame(12, faces, "the size choice: the pick sound, then the deal");

    // A missed turn with a click on the card already up and one during the wait, then a match.
    auto sets = setsOf(faces);
    for (int k : {sets[0][0], sets[0][0], sets[1][0]}) {
        h.click(cellName(12, k));
        model.click();
    }
    h.click(cellName(12, sets[0][1]));
    h.advance(1000);
    model.miss();
    for (int k : sets[0]) {
        h.click(cellName(12, k));
        model.click();
    }
    h.advance(1000);
    model.match();
    expectSame(12, faces, "a miss and a match");

    // Set 2 has 20 faces; the arrows draw nothing, a swatch and the games pick.
    h.click("imgGameOptions");
    model.pick();
    for (const char* silent : {"imgSetUp", "imgBGUp", "imgBGDown"})
        h.click(silent);
    h.click("Shape100");
    model.pick();
    h.click("rbMatch4");
    model.pick();
    h.click("imgDone");
    model.pick();
    faces = model.deal(36, 4, 20);
    expectSame(36, faces, "Match 4 with card set 2");

    // A Match 4 turn of four different faces.
    sets = setsOf(faces);
    for (int s = 0; s < 4; ++s) {
        h.click(cellName(36, sets[static_cast<std::size_t>(s)][0]));
        model.click();
    }
    h.advance(1000);
    model.miss();
    expectSame(36, faces, "a Match 4 miss");

    // Set 4 has 18 faces: 6 x 6 Pairs lays every one of them, with many slots drawn twice.
    h.click("imgGameOptions");
    model.pick();
    h.click("imgSetUp");
    h.click("imgSetUp");
    h.click("imgPairs");
    model.pick();
    h.click("imgDone");
    model.pick();
    faces = model.deal(36, 2, 18);
    expectSame(36, faces, "6 x 6 Pairs with card set 4");

    // Steps on the small board, played to its end: a miss, then two matches, then the next deal.
    h.click("imgGameOptions");
    model.pick();
    h.click("imgSteps");
    model.pick();
    h.click("rbTwo");
    model.pick();
    faces = model.deal(4, 2, 18);
    expectSame(4, faces, "Steps on 2 x 2");
    sets = setsOf(faces);
    for (int k : {sets[0][0], sets[1][0]}) {
        h.click(cellName(4, k));
        model.click();
    }
    h.advance(1000);
    model.miss();
    h.click(cellName(4, sets[1][1]));
    model.click();
    h.advance(1000);
    model.match();
    for (int k : sets[0]) {
        h.click(cellName(4, k));
        model.click();
    }
    h.advance(1000);
    model.match();
    faces = model.deal(4, 2, 18);
    expectSame(4, faces, "the deal after a finished board");
    EXPECT_EQ(h.state("lblGame").caption, "Steps");

    // With endings on, the last match is followed by one draw that picks the
    // ending (r mod 8 + 1), whose tune plays without a draw; the deal comes after it.
    h.click("imgGameOptions");
    model.pick();
    h.click("rbAniOn");
    h.click("imgDone");
    model.pick();
    faces = model.deal(4, 2, 18);
    sets = setsOf(faces);
    for (const auto& set : sets) {
        for (int k : set) {
            h.click(cellName(4, k));
            model.click();
        }
        h.advance(1000);
        model.match();
    }
    model.sounds.push_back("FIN" + std::to_string(model.draw(8) + 1));
    EXPECT_EQ(h.soundsPlayed(), model.sounds) << "the ending";
    h.advance(11'000);
    faces = model.deal(4, 2, 18);
    expectSame(4, faces, "the deal after the ending");
}

TEST(RandomDraws, DealsAndCuesDrawFromTheOneGeneratorExactlyAsTheRulesSay)
{
    for (const std::int64_t seed : {1'712'345'678LL, 1'800'000'001LL, 42LL}) {
        SCOPED_TRACE("calendar seconds " + std::to_string(seed));
        playTheScript(seed);
    }
}

} // namespace
} // namespace tg::test
