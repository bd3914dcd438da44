/*
 * Builds the table that pairs each card face with the words said for it. Emoji sets are written
 * out as lists of codepoint and words, while shapes, colours, numbers and letters come from two
 * helpers that give them codepoint 0. The first call of cardNames() copies all of these into one
 * table that lives until the program ends, and later calls return the same one. A name has no key
 * of its own: its set number and its position in the list say which face it belongs to, so an
 * entry that is inserted, removed or moved shifts the names after it.
 */
#include "card_names.h"

namespace art {

namespace {

// Emoji sets: the emoji of each face beside its name, in the pack's order.
const std::vector<CardName> kFarmAndPets = {
    {0x1F436, "dog"}, {0x1F431, "cat"}, {0x1F42E, "cow"}, {0x1F437, "pig"},
    {0x1F411, "sheep"}, {0x1F410, "goat"}, {0x1F434, "horse"}, {0x1F414, "chicken"},
    {0x1F413, "rooster"}, {0x1F424, "baby chick"}, {0x1F95A, "egg"}, {0x1F986, "duck"},
    {0x1F983, "turkey"}, {0x1F430, "rabbit"}, {0x1F439, "hamster"}, {0x1F42D, "mouse"},
    {0x1F99C, "parrot"}, {0x1F69C, "tractor"}, {0x1F41F, "goldfish"}, {0x1FABF, "goose"},
    {0x1F999, "llama"}, {0x1F402, "ox"}, {0x1F429, "poodle"}, {0x1F54A, "dove"},
    {0x1F43E, "paw prints"}, {0x1FABA, "nest"},
};

// Names belong to a set, not to an emoji. 0x1F349 is the watermelon here and again in kFood, so a
// change to one entry leaves the other as it was.
const std::vector<CardName> kFruit = {
    {0x1F34E, "apple"}, {0x1F34C, "banana"}, {0x1F353, "strawberry"}, {0x1F347, "grapes"},
    {0x1F34A, "orange"}, {0x1F34B, "lemon"}, {0x1F349, "watermelon"}, {0x1F350, "pear"},
    {0x1F330, "chestnut"}, {0x1FAD0, "blueberries"}, {0x1F348, "melon"}, {0x1F352, "cherries"},
    {0x1F351, "peach"}, {0x1F96D, "mango"}, {0x1F34D, "pineapple"}, {0x1F965, "coconut"},
    {0x1F95D, "kiwi"}, {0x1F345, "tomato"}, {0x1F951, "avocado"}, {0x1FAD2, "olive"},
};

// Bowling (0x1F3B3) and the skateboard (0x1F6F9) also stand in kSports, and the sledge (0x1F6F7)
// in kVehicles. The words agree today only because they are typed alike in both places.
const std::vector<CardName> kToys = {
    {0x1F9F8, "teddy bear"}, {0x1FA80, "yo-yo"}, {0x1FA81, "kite"}, {0x1F3B2, "dice"},
    {0x1F9E9, "jigsaw"}, {0x1F916, "robot"}, {0x1FA86, "dolls"}, {0x1F3A8, "paints"},
    {0x1F58D, "crayon"}, {0x1F3A0, "merry-go-round"}, {0x1F6DD, "slide"}, {0x1FA84, "magic wand"},
    {0x1F3AE, "video game"}, {0x1F3AF, "target"}, {0x1FA85, "pinata"}, {0x1F3B3, "bowling"},
    {0x1FA83, "boomerang"}, {0x1F52E, "crystal ball"}, {0x1F3AA, "circus tent"}, {0x1F3A1, "big wheel"},
    {0x1F3A2, "roller coaster"}, {0x1F52D, "telescope"}, {0x1F9F2, "magnet"}, {0x1F6F7, "sledge"},
    {0x1F6F9, "skateboard"},
};

// Each entry holds a single codepoint, so signs such as 0x2600 and 0x2744 are stored bare, without
// the variation selector that asks for the coloured form in running text.
const std::vector<CardName> kWeather = {
    {0x1F308, "rainbow"}, {0x2600, "sun"}, {0x2601, "cloud"}, {0x26C5, "sun and cloud"},
    {0x1FA90, "planet"}, {0x2744, "snowflake"}, {0x26C4, "snowman"}, {0x2614, "umbrella"},
    {0x1F32A, "tornado"}, {0x1F319, "moon"}, {0x2B50, "star"}, {0x1F30D, "earth"},
    {0x26A1, "lightning"}, {0x1F4A7, "raindrop"}, {0x1F321, "thermometer"}, {0x1F32C, "wind"},
    {0x1F305, "sunrise"}, {0x2604, "comet"}, {0x1F30A, "wave"},
};

// None of these entries sets the third field, so spoken stays null and spokenText() hands over the
// plain words, capitals and hyphens included, as in "T-shirt".
const std::vector<CardName> kClothes = {
    {0x1F455, "T-shirt"}, {0x1F456, "jeans"}, {0x1F457, "dress"}, {0x1F9E5, "coat"},
    {0x1F9E3, "scarf"}, {0x1F9E4, "gloves"}, {0x1F9E6, "socks"}, {0x1F451, "crown"},
    {0x1F3A9, "top hat"}, {0x1F9E2, "cap"}, {0x1F452, "sun hat"}, {0x1F462, "boot"},
    {0x1F45F, "trainer"}, {0x1F460, "high heel"}, {0x1FA70, "ballet shoes"}, {0x1F576, "sunglasses"},
    {0x1FA71, "swimsuit"}, {0x1FA73, "shorts"}, {0x1F454, "tie"}, {0x1F392, "school bag"},
    {0x1F45C, "handbag"}, {0x1F458, "kimono"}, {0x1F393, "graduation hat"}, {0x1F48D, "ring"},
};

const std::vector<CardName> kSports = {
    {0x26BD, "football"}, {0x1F3C0, "basketball"}, {0x1F3C8, "rugby ball"}, {0x26BE, "baseball"},
    {0x1F3BE, "tennis"}, {0x1F3B3, "bowling"}, {0x1F3D3, "ping pong"}, {0x1F94B, "karate"},
    {0x1F3D2, "ice hockey"}, {0x26F3, "golf"}, {0x1F94A, "boxing glove"}, {0x1F945, "goal"},
    {0x1F6F9, "skateboard"}, {0x1F3BD, "running vest"}, {0x1F94C, "curling stone"}, {0x1F3A3, "fishing rod"},
    {0x1F93F, "diving mask"}, {0x1F6FC, "roller skate"}, {0x1F3C6, "trophy"}, {0x1F3C5, "medal"},
    {0x1F3F9, "bow and arrow"}, {0x1F94F, "frisbee"},
};

// The words are pointers to string literals, which last as long as the program. Text built at run
// time must not be put here unless something else keeps it alive for as long.
const std::vector<CardName> kHome = {
    {0x1F3E0, "house"}, {0x1F6CF, "bed"}, {0x1FA91, "chair"}, {0x1F6CB, "sofa"},
    {0x1F6C1, "bath"}, {0x1FAA5, "toothbrush"}, {0x1F9FC, "soap"}, {0x1F9FD, "sponge"},
    {0x1F511, "key"}, {0x1F6AA, "door"}, {0x1FA9F, "window"}, {0x23F0, "alarm clock"},
    {0x260E, "telephone"}, {0x1F4FA, "television"}, {0x1F4F7, "camera"}, {0x1F4DA, "books"},
    {0x270F, "pencil"}, {0x2702, "scissors"}, {0x1FAA3, "bucket"}, {0x1F9F9, "broom"},
    {0x1F9FA, "basket"}, {0x1FAD6, "teapot"}, {0x1F4A1, "light bulb"}, {0x1F9F6, "ball of wool"},
};

// The same emoji may carry another name in another set: 0x1F41F is "fish" here but "goldfish" in
// kFarmAndPets. A search by codepoint alone would therefore be ambiguous; look within one set.
const std::vector<CardName> kSea = {
    {0x1F420, "tropical fish"}, {0x1F41F, "fish"}, {0x1F421, "puffer fish"}, {0x1F988, "shark"},
    {0x1F433, "whale"}, {0x1F42C, "dolphin"}, {0x1F419, "octopus"}, {0x1F991, "squid"},
    {0x1F980, "crab"}, {0x1F99E, "lobster"}, {0x1F990, "prawn"}, {0x1F9AA, "oyster"},
    {0x1F9AD, "seal"}, {0x1FABC, "jellyfish"}, {0x1FAB8, "coral"}, {0x1F41A, "shell"},
    {0x1F422, "turtle"}, {0x1F427, "penguin"},
};

// The turtle and the penguin are shared with kSea and the hedgehog with kGarden. Each copy counts
// as a face of its own set, so they are not duplicates to be merged.
const std::vector<CardName> kWildAnimals = {
    {0x1F981, "lion"}, {0x1F42F, "tiger"}, {0x1F418, "elephant"}, {0x1F992, "giraffe"},
    {0x1F993, "zebra"}, {0x1F435, "monkey"}, {0x1F98D, "gorilla"}, {0x1F43B, "bear"},
    {0x1F43C, "panda"}, {0x1F428, "koala"}, {0x1F98A, "fox"}, {0x1F43A, "wolf"},
    {0x1F99D, "raccoon"}, {0x1F98C, "deer"}, {0x1F998, "kangaroo"}, {0x1F99B, "hippo"},
    {0x1F98F, "rhino"}, {0x1F42B, "camel"}, {0x1F9A5, "sloth"}, {0x1F9A8, "skunk"},
    {0x1F9A1, "badger"}, {0x1F994, "hedgehog"}, {0x1F987, "bat"}, {0x1F43F, "chipmunk"},
    {0x1F9AB, "beaver"}, {0x1F9AC, "bison"}, {0x1F406, "leopard"}, {0x1F9A7, "orangutan"},
    {0x1F985, "eagle"}, {0x1F989, "owl"}, {0x1F9A9, "flamingo"}, {0x1F99A, "peacock"},
    {0x1F40A, "crocodile"}, {0x1F40D, "snake"}, {0x1F98E, "lizard"}, {0x1F438, "frog"},
    {0x1F995, "dinosaur"}, {0x1F996, "T. rex"}, {0x1F409, "dragon"}, {0x1F984, "unicorn"},
    {0x1F417, "wild boar"}, {0x1F422, "turtle"}, {0x1FACE, "moose"}, {0x1F426, "bird"},
    {0x1F9A4, "dodo"}, {0x1F427, "penguin"}, {0x1F40F, "ram"},
};

// The tractor (0x1F69C) is also in kFarmAndPets and the sledge in kToys, each with the same words
// there.
const std::vector<CardName> kVehicles = {
    {0x1F697, "car"}, {0x1F695, "taxi"}, {0x1F68C, "bus"}, {0x1F693, "police car"},
    {0x1F691, "ambulance"}, {0x1F692, "fire engine"}, {0x1F69A, "lorry"}, {0x1F9BD, "wheelchair"},
    {0x1F682, "steam train"}, {0x1F684, "fast train"}, {0x1F68B, "tram"}, {0x1F6B2, "bicycle"},
    {0x1F6F4, "scooter"}, {0x1F3CD, "motorbike"}, {0x1F6F5, "moped"}, {0x2708, "aeroplane"},
    {0x1F681, "helicopter"}, {0x1F680, "rocket"}, {0x26F5, "sailing boat"}, {0x1F6A2, "ship"},
    {0x1F6A4, "speedboat"}, {0x1F6F6, "canoe"}, {0x1F6A1, "cable car"}, {0x1F6F8, "flying saucer"},
    {0x1F3CE, "racing car"}, {0x1F6F7, "sledge"}, {0x1F69C, "tractor"}, {0x1F6FA, "tuk-tuk"},
    {0x1F6A5, "traffic light"}, {0x1FA82, "parachute"},
};

// The words name the feeling and not the drawing, so they have to stay distinct within the set:
// "happy" and "laughing" are two smiling faces that the child must tell apart by ear.
const std::vector<CardName> kFeelings = {
    {0x1F600, "happy"}, {0x1F622, "sad"}, {0x1F621, "angry"}, {0x1F62E, "surprised"},
    {0x1F634, "sleepy"}, {0x1F92A, "silly"}, {0x1F60D, "in love"}, {0x1F60E, "cool"},
    {0x1F602, "laughing"}, {0x1F628, "scared"}, {0x1F922, "poorly"}, {0x1F92B, "quiet"},
    {0x1F976, "cold"}, {0x1F973, "party"}, {0x1F914, "thinking"}, {0x1F607, "angel"},
    {0x1F917, "hug"}, {0x1F929, "amazed"}, {0x1F971, "yawning"},
};

const std::vector<CardName> kGarden = {
    {0x1F33B, "sunflower"}, {0x1F337, "tulip"}, {0x1F339, "rose"}, {0x1F338, "blossom"},
    {0x1FABB, "hyacinth"}, {0x1F344, "mushroom"}, {0x1F331, "seedling"}, {0x1F340, "clover"},
    {0x1F335, "cactus"}, {0x1F333, "tree"}, {0x1F334, "palm tree"}, {0x1F341, "leaf"},
    {0x1FAB4, "plant pot"}, {0x1F41C, "ant"}, {0x1F41D, "bee"}, {0x1F41E, "ladybird"},
    {0x1F98B, "butterfly"}, {0x1F41B, "caterpillar"}, {0x1F40C, "snail"}, {0x1F994, "hedgehog"},
    {0x1FAB1, "worm"}, {0x1F332, "fir tree"},
};

// Near neighbours get different words across sets: 0x1F370 is "cake" here, while 0x1F382 in
// kMusicAndParty is "birthday cake". The sweet (0x1F36C) is in both sets under one name.
const std::vector<CardName> kFood = {
    {0x1F355, "pizza"}, {0x1F354, "burger"}, {0x1F35F, "chips"}, {0x1F32D, "hot dog"},
    {0x1F96A, "sandwich"}, {0x1F32E, "taco"}, {0x1F37F, "popcorn"}, {0x1F35D, "spaghetti"},
    {0x1F359, "rice ball"}, {0x1F36A, "biscuit"}, {0x1F370, "cake"}, {0x1F9C1, "cupcake"},
    {0x1F36B, "chocolate"}, {0x1F36C, "sweet"}, {0x1F36D, "lollipop"}, {0x1F369, "doughnut"},
    {0x1F366, "ice cream"}, {0x1F36F, "honey"}, {0x1F95B, "milk"}, {0x1F37C, "baby bottle"},
    {0x1F35E, "bread"}, {0x1F950, "croissant"}, {0x1F968, "pretzel"}, {0x1F95E, "pancakes"},
    {0x1F9C7, "waffle"}, {0x1F9C0, "cheese"}, {0x1F36E, "pudding"}, {0x1F373, "fried egg"},
    {0x1F349, "watermelon"}, {0x1F357, "chicken leg"}, {0x1F955, "carrot"}, {0x1F33D, "sweetcorn"},
    {0x1F966, "broccoli"}, {0x1F954, "potato"}, {0x1F346, "aubergine"}, {0x1FAD1, "pepper"},
    {0x1F957, "salad"}, {0x1F9C3, "juice"},
};

// This list and the others above are built before main() starts, and cardNames() copies them on
// its first call. A call from another source file's static initialiser could come too early and
// keep empty lists for good.
const std::vector<CardName> kMusicAndParty = {
    {0x1F388, "balloon"}, {0x1F381, "present"}, {0x1F382, "birthday cake"}, {0x1F389, "party popper"},
    {0x1F38A, "confetti"}, {0x1F380, "bow"}, {0x1F386, "fireworks"}, {0x1F383, "pumpkin"},
    {0x1F384, "Christmas tree"}, {0x1FAA9, "disco ball"}, {0x1F3B8, "guitar"}, {0x1F36C, "sweet"},
    {0x1F3BA, "trumpet"}, {0x1F3B7, "saxophone"}, {0x1F941, "drum"}, {0x1F3B9, "keyboard"},
    {0x1FA95, "banjo"}, {0x1FA97, "accordion"}, {0x1FA98, "long drum"}, {0x1FA87, "maracas"},
    {0x1FA88, "flute"}, {0x1F3A4, "microphone"}, {0x1F3A7, "headphones"}, {0x1F3B5, "music note"},
    {0x1F4FB, "radio"}, {0x1F514, "bell"},
};

// Drawn sets: the shapes and colours say what their cards read; numbers say
// the number; letters say the letter once, whatever its case, spelt out for
// the synthesiser.
std::vector<CardName> drawn(std::initializer_list<const char*> words)
{
    // Codepoint 0 marks a drawn face, so nothing in an entry shows which picture it means: the
    // order of the words alone ties them to the faces. Swapping "red" and "orange" would keep the
    // count right and still name both cards wrongly.
    std::vector<CardName> faces;
    for (const char* w : words)
        faces.push_back({0, w});
    // Only the pointers were copied from the word list, which is sound because the callers below
    // pass string literals.
    return faces;
}

std::vector<CardName> letters()
{
    // Both tables are indexed by the letter's place in the alphabet and must keep 26 entries in
    // step: index 2 is "C" in written and "see" in spoken. They are static because the entries
    // keep pointers into them, though the literals themselves would outlast the call anyway.
    static const char* const spoken[26] = {"ay",  "bee", "see",  "dee", "ee",  "eff", "jee",   "aitch", "eye",
                                           "jay", "kay", "ell",  "em",  "en",  "oh",  "pee",   "cue",   "are",
                                           "ess", "tee", "you",  "vee", "double you", "ex", "why", "zed"};
    static const char* const written[26] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                            "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    std::vector<CardName> faces;
    // The outer loop only repeats the alphabet, giving 52 entries: 0 to 25 for one case and 26 to
    // 51 for the other. Entry 28 is letter 2 of the second round, so it reads "C" and "see" just
    // as entry 2 does.
    for (int capital = 0; capital < 2; ++capital)
        for (int letter = 0; letter < 26; ++letter)
            faces.push_back({0, written[letter], spoken[letter]});
    return faces;
}

} // namespace

// The reference stays valid for the rest of the program, so callers may keep it or pointers to its
// entries.
const std::vector<SetNames>& cardNames()
{
    // Built once, on the first call, and the language makes that safe when several threads arrive
    // together. Set n stands at index n - 1, so a new set belongs at the end. The three word lists
    // for shapes, colours and numbers hold eighteen entries each, matching their drawn faces by
    // position.
    static const std::vector<SetNames> all = {
        {1, kFarmAndPets},
        {2, kFruit},
        {3, kToys},
        {4, drawn({"star", "circle", "square", "triangle", "heart", "rectangle", "oval", "diamond", "pentagon",
                   "hexagon", "octagon", "moon", "half circle", "trapezium", "parallelogram", "cross", "arrow",
                   "drop"})},
        {5, kWeather},
        {6, kClothes},
        {7, kSports},
        {8, kHome},
        {9, drawn({"red", "orange", "yellow", "light green", "dark green", "turquoise", "light blue", "dark blue",
                   "purple", "lilac", "pink", "magenta", "brown", "beige", "grey", "black", "white", "gold"})},
        {10, drawn({"one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten", "eleven",
                    "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen"})},
        {11, letters()},
        {12, kSea},
        {13, kWildAnimals},
        {14, kVehicles},
        {15, kFeelings},
        {16, kGarden},
        {17, kFood},
        {18, kMusicAndParty},
    };
    return all;
}

} // namespace art
