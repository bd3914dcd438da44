/*
 * Holds the tables that decide which faces each card set has, in what order and in which colours.
 * Emoji sets list code points and words, while drawn sets carry a count and a kind, with shapes,
 * colours and letter inks served by the functions at the end. themes() joins the tables into the
 * list that the pack writer walks and the card names are checked against. A face's place in its
 * table sets its picture number, so order is part of the data. The lists are built once and handed
 * out by reference.
 */
#include "themes.h"

#include <array>
#include <stdexcept>
#include <string>

namespace art {

namespace {

// The place in the list is what counts: the dog face comes first and is picture 101, the nest
// comes last and is picture 126. checkCardNames compares the code points place by place with the
// card names, so a row moved here must move there as well.
const std::vector<EmojiFace> kFarmAndPets = {
    {0x1F436, "dog face"},     {0x1F431, "cat face"},     {0x1F42E, "cow face"},
    {0x1F437, "pig face"},     {0x1F411, "sheep"},        {0x1F410, "goat"},
    {0x1F434, "horse face"},   {0x1F414, "chicken"},      {0x1F413, "rooster"},
    {0x1F424, "baby chick"},   {0x1F95A, "egg"}, {0x1F986, "duck"},
    {0x1F983, "turkey"},       {0x1F430, "rabbit face"},  {0x1F439, "hamster"},
    {0x1F42D, "mouse face"},   {0x1F99C, "parrot"},       {0x1F69C, "tractor"},
    {0x1F41F, "fish"},       {0x1FABF, "goose"},        {0x1F999, "llama"},
    {0x1F402, "ox"},           {0x1F429, "poodle"},       {0x1F54A, "dove"},
    {0x1F43E, "paw prints"},   {0x1FABA, "nest with eggs"},
};

// The number of rows is typed again as the face count in themes(), 20 for this set. Adding a fruit
// therefore means three edits: the row here, the count there and a spoken name in the card names.
const std::vector<EmojiFace> kFruit = {
    {0x1F34E, "red apple"},  {0x1F34C, "banana"},      {0x1F353, "strawberry"}, {0x1F347, "grapes"},
    {0x1F34A, "tangerine"},  {0x1F34B, "lemon"},       {0x1F349, "watermelon"}, {0x1F350, "pear"},
    {0x1F330, "chestnut"}, {0x1FAD0, "blueberries"}, {0x1F348, "melon"},     {0x1F352, "cherries"},
    {0x1F351, "peach"},      {0x1F96D, "mango"},       {0x1F34D, "pineapple"},  {0x1F965, "coconut"},
    {0x1F95D, "kiwi fruit"}, {0x1F345, "tomato"},      {0x1F951, "avocado"},    {0x1FAD2, "olive"},
};

// Bowling, the skateboard and the sled also appear in other sets. That is allowed, since a set
// goes into its own pack and is checked against its own names, but a code point changed here is
// not changed there.
const std::vector<EmojiFace> kToys = {
    {0x1F9F8, "teddy bear"},     {0x1FA80, "yo-yo"},         {0x1FA81, "kite"},
    {0x1F3B2, "game die"},       {0x1F9E9, "puzzle piece"},  {0x1F916, "robot"},
    {0x1FA86, "nesting dolls"},  {0x1F3A8, "artist palette"}, {0x1F58D, "crayon"},
    {0x1F3A0, "carousel horse"}, {0x1F6DD, "playground slide"}, {0x1FA84, "magic wand"},
    {0x1F3AE, "video game"},     {0x1F3AF, "target"},        {0x1FA85, "pinata"},
    {0x1F3B3, "bowling"},        {0x1FA83, "boomerang"},     {0x1F52E, "crystal ball"},
    {0x1F3AA, "circus tent"},    {0x1F3A1, "ferris wheel"},  {0x1F3A2, "roller coaster"},
    {0x1F52D, "telescope"},      {0x1F9F2, "magnet"},        {0x1F6F7, "sled"},
    {0x1F6F9, "skateboard"},
};

// Holds one bare code point per face, with no variation selector, even for signs such as 0x2600
// and 0x2744 that Unicode shows as text by default. The values run from four to five hex digits,
// so they do not fit in 16 bits.
const std::vector<EmojiFace> kWeather = {
    {0x1F308, "rainbow"},       {0x2600, "sun"},            {0x2601, "cloud"},
    {0x26C5, "sun behind cloud"}, {0x1FA90, "planet"}, {0x2744, "snowflake"},
    {0x26C4, "snowman"},        {0x2614, "umbrella with rain"}, {0x1F32A, "tornado"},
    {0x1F319, "crescent moon"}, {0x2B50, "star"},           {0x1F30D, "earth"},
    {0x26A1, "lightning"},      {0x1F4A7, "droplet"},       {0x1F321, "thermometer"},
    {0x1F32C, "wind face"},     {0x1F305, "sunrise"},       {0x2604, "comet"},
    {0x1F30A, "water wave"},
};

// The words are plain English rather than the Unicode names. checkCardNames looks at the code
// points and not at these words, so rewording a row here does not stop the build, while a
// different code point does.
const std::vector<EmojiFace> kClothes = {
    {0x1F455, "t-shirt"},     {0x1F456, "jeans"},        {0x1F457, "dress"},         {0x1F9E5, "coat"},
    {0x1F9E3, "scarf"},       {0x1F9E4, "gloves"},       {0x1F9E6, "socks"},         {0x1F451, "crown"},
    {0x1F3A9, "top hat"},     {0x1F9E2, "cap"},          {0x1F452, "sun hat"},       {0x1F462, "boot"},
    {0x1F45F, "running shoe"}, {0x1F460, "high heel"},   {0x1FA70, "ballet shoes"},  {0x1F576, "sunglasses"},
    {0x1FA71, "swimsuit"},    {0x1FA73, "shorts"},       {0x1F454, "necktie"},       {0x1F392, "school bag"},
    {0x1F45C, "handbag"},     {0x1F458, "kimono"},       {0x1F393, "graduation cap"}, {0x1F48D, "ring"},
};

// The code point, not the word, picks the character: the football is 0x26BD, which Unicode calls a
// soccer ball. Check the number when adding a row, since a word that does not fit it goes
// unnoticed by the checks in main.cpp.
const std::vector<EmojiFace> kSports = {
    {0x26BD, "football"},     {0x1F3C0, "basketball"},  {0x1F3C8, "rugby football"}, {0x26BE, "baseball"},
    {0x1F3BE, "tennis"},      {0x1F3B3, "bowling"},  {0x1F3D3, "ping pong"},      {0x1F94B, "karate suit"},
    {0x1F3D2, "ice hockey"},  {0x26F3, "golf flag"},    {0x1F94A, "boxing glove"},   {0x1F945, "goal net"},
    {0x1F6F9, "skateboard"},        {0x1F3BD, "running shirt"},    {0x1F94C, "curling stone"},  {0x1F3A3, "fishing pole"},
    {0x1F93F, "diving mask"}, {0x1F6FC, "roller skate"}, {0x1F3C6, "trophy"},        {0x1F3C5, "medal"},
    {0x1F3F9, "bow and arrow"}, {0x1F94F, "flying disc"},
};

// As in the weather list, the telephone, pencil and scissors are bare code points that default to
// text style in Unicode. The 24 rows become pictures 101 to 124.
const std::vector<EmojiFace> kHome = {
    {0x1F3E0, "house"},       {0x1F6CF, "bed"},          {0x1FA91, "chair"},       {0x1F6CB, "sofa and lamp"},
    {0x1F6C1, "bathtub"},     {0x1FAA5, "toothbrush"},   {0x1F9FC, "soap"},        {0x1F9FD, "sponge"},
    {0x1F511, "key"},         {0x1F6AA, "door"},         {0x1FA9F, "window"},      {0x23F0, "alarm clock"},
    {0x260E, "telephone"},    {0x1F4FA, "television"},   {0x1F4F7, "camera"},      {0x1F4DA, "books"},
    {0x270F, "pencil"},       {0x2702, "scissors"},      {0x1FAA3, "bucket"},      {0x1F9F9, "broom"},
    {0x1F9FA, "basket"},      {0x1FAD6, "teapot"},       {0x1F4A1, "light bulb"},  {0x1F9F6, "ball of yarn"},
};

// The fish, turtle and penguin are listed in other sets too, under the same words. With 18 rows
// this is the shortest of the emoji lists.
const std::vector<EmojiFace> kSea = {
    {0x1F420, "tropical fish"}, {0x1F41F, "fish"},      {0x1F421, "blowfish"},  {0x1F988, "shark"},
    {0x1F433, "whale"},        {0x1F42C, "dolphin"},    {0x1F419, "octopus"},   {0x1F991, "squid"},
    {0x1F980, "crab"},         {0x1F99E, "lobster"},    {0x1F990, "shrimp"},    {0x1F9AA, "oyster"},
    {0x1F9AD, "seal"},         {0x1FABC, "jellyfish"},  {0x1FAB8, "coral"},     {0x1F41A, "shell"},
    {0x1F422, "turtle"},       {0x1F427, "penguin"},
};

// With 47 rows this is the longest emoji list, ending at picture 147. Taking out a row renumbers
// those after it: without the tiger, picture 102 would be the elephant. Append new animals at the
// end to keep the old numbers.
const std::vector<EmojiFace> kWildAnimals = {
    {0x1F981, "lion"},       {0x1F42F, "tiger"},      {0x1F418, "elephant"},  {0x1F992, "giraffe"},
    {0x1F993, "zebra"},      {0x1F435, "monkey"},     {0x1F98D, "gorilla"},   {0x1F43B, "bear"},
    {0x1F43C, "panda"},      {0x1F428, "koala"},      {0x1F98A, "fox"},       {0x1F43A, "wolf"},
    {0x1F99D, "raccoon"},    {0x1F98C, "deer"},       {0x1F998, "kangaroo"},  {0x1F99B, "hippopotamus"},
    {0x1F98F, "rhinoceros"}, {0x1F42B, "camel"},      {0x1F9A5, "sloth"},     {0x1F9A8, "skunk"},
    {0x1F9A1, "badger"},     {0x1F994, "hedgehog"},   {0x1F987, "bat"},       {0x1F43F, "chipmunk"},
    {0x1F9AB, "beaver"},     {0x1F9AC, "bison"},      {0x1F406, "leopard"},   {0x1F9A7, "orangutan"},
    {0x1F985, "eagle"},      {0x1F989, "owl"},        {0x1F9A9, "flamingo"},  {0x1F99A, "peacock"},
    {0x1F40A, "crocodile"},  {0x1F40D, "snake"},      {0x1F98E, "lizard"},    {0x1F438, "frog"},
    {0x1F995, "long-neck dinosaur"}, {0x1F996, "T-rex"}, {0x1F409, "dragon"}, {0x1F984, "unicorn"},
    {0x1F417, "boar"},       {0x1F422, "turtle"},   {0x1FACE, "moose"},     {0x1F426, "bird"},
    {0x1F9A4, "dodo"},       {0x1F427, "penguin"},    {0x1F40F, "ram"},
};

// The 30 rows become pictures 101 to 130. The tractor is shared with the farm set and the sled
// with the toys.
const std::vector<EmojiFace> kVehicles = {
    {0x1F697, "car"},          {0x1F695, "taxi"},          {0x1F68C, "bus"},          {0x1F693, "police car"},
    {0x1F691, "ambulance"},    {0x1F692, "fire engine"},   {0x1F69A, "delivery truck"}, {0x1F9BD, "wheelchair"},
    {0x1F682, "steam engine"}, {0x1F684, "fast train"},    {0x1F68B, "tram"},         {0x1F6B2, "bicycle"},
    {0x1F6F4, "kick scooter"}, {0x1F3CD, "motorcycle"},    {0x1F6F5, "motor scooter"}, {0x2708, "aeroplane"},
    {0x1F681, "helicopter"},   {0x1F680, "rocket"},        {0x26F5, "sailing boat"},  {0x1F6A2, "ship"},
    {0x1F6A4, "speedboat"},    {0x1F6F6, "canoe"},         {0x1F6A1, "cable car"},    {0x1F6F8, "flying saucer"},
    {0x1F3CE, "racing car"},   {0x1F6F7, "sled"},         {0x1F69C, "tractor"}, {0x1F6FA, "auto rickshaw"},
    {0x1F6A5, "traffic light"}, {0x1FA82, "parachute"},
};

// Goes together with kFeelingTints, which has one colour for each of these 19 rows in the same
// order: happy has 0xC6F2D2 and sad 0xBFDFFF. A row added, removed or moved here needs the same
// edit there, or the colours after it shift to other feelings.
const std::vector<EmojiFace> kFeelings = {
    {0x1F600, "happy"},    {0x1F622, "sad"},       {0x1F621, "angry"},     {0x1F62E, "surprised"},
    {0x1F634, "sleepy"},   {0x1F92A, "silly"},     {0x1F60D, "in love"},   {0x1F60E, "cool"},
    {0x1F602, "laughing"}, {0x1F628, "scared"},    {0x1F922, "sick"},      {0x1F92B, "shush"},
    {0x1F976, "cold"},     {0x1F973, "party"},     {0x1F914, "thinking"},  {0x1F607, "angel"},
    {0x1F917, "hugging"},  {0x1F929, "star-struck"}, {0x1F971, "yawning"},
};

// The hedgehog is also in the wild animals, with the same code point and word. The 22 rows end at
// picture 122.
const std::vector<EmojiFace> kGarden = {
    {0x1F33B, "sunflower"},   {0x1F337, "tulip"},       {0x1F339, "rose"},          {0x1F338, "cherry blossom"},
    {0x1FABB, "hyacinth"},       {0x1F344, "mushroom"},    {0x1F331, "seedling"},      {0x1F340, "four-leaf clover"},
    {0x1F335, "cactus"},      {0x1F333, "tree"},        {0x1F334, "palm tree"},     {0x1F341, "maple leaf"},
    {0x1FAB4, "potted plant"}, {0x1F41C, "ant"},        {0x1F41D, "bee"},           {0x1F41E, "ladybird"},
    {0x1F98B, "butterfly"},   {0x1F41B, "caterpillar"}, {0x1F40C, "snail"},         {0x1F994, "hedgehog"},
    {0x1FAB1, "worm"},        {0x1F332, "fir tree"},
};

// The 38 rows end at picture 138. The watermelon is shared with the fruit set and the sweet with
// the party set.
const std::vector<EmojiFace> kFood = {
    {0x1F355, "pizza"},      {0x1F354, "burger"},      {0x1F35F, "chips"},       {0x1F32D, "hot dog"},
    {0x1F96A, "sandwich"},   {0x1F32E, "taco"},        {0x1F37F, "popcorn"},     {0x1F35D, "spaghetti"},
    {0x1F359, "rice ball"},  {0x1F36A, "cookie"},      {0x1F370, "cake"},        {0x1F9C1, "cupcake"},
    {0x1F36B, "chocolate"},  {0x1F36C, "sweet"},       {0x1F36D, "lollipop"},    {0x1F369, "doughnut"},
    {0x1F366, "ice cream"},  {0x1F36F, "honey"},       {0x1F95B, "milk"},        {0x1F37C, "baby bottle"},
    {0x1F35E, "bread"},      {0x1F950, "croissant"},   {0x1F968, "pretzel"},     {0x1F95E, "pancakes"},
    {0x1F9C7, "waffle"},     {0x1F9C0, "cheese"},      {0x1F36E, "pudding"},     {0x1F373, "fried egg"},
    {0x1F349, "watermelon"}, {0x1F357, "chicken leg"}, {0x1F955, "carrot"},    {0x1F33D, "corn"},
    {0x1F966, "broccoli"},   {0x1F954, "potato"},      {0x1F346, "aubergine"},   {0x1FAD1, "pepper"},
    {0x1F957, "salad"},      {0x1F9C3, "juice box"},
};

// The 26 rows end at picture 126. The birthday cake, 0x1F382, is a different character from the
// cake, 0x1F370, in the food list.
const std::vector<EmojiFace> kMusicAndParty = {
    {0x1F388, "balloon"},     {0x1F381, "present"},     {0x1F382, "birthday cake"}, {0x1F389, "party popper"},
    {0x1F38A, "confetti ball"}, {0x1F380, "ribbon"},    {0x1F386, "fireworks"},     {0x1F383, "pumpkin lantern"},
    {0x1F384, "Christmas tree"}, {0x1FAA9, "mirror ball"}, {0x1F3B8, "guitar"},     {0x1F36C, "sweet"},
    {0x1F3BA, "trumpet"},     {0x1F3B7, "saxophone"},   {0x1F941, "drum"},          {0x1F3B9, "keyboard"},
    {0x1FA95, "banjo"},       {0x1FA97, "accordion"},   {0x1FA98, "long drum"},     {0x1FA87, "maracas"},
    {0x1FA88, "flute"},       {0x1F3A4, "microphone"},  {0x1F3A7, "headphones"},    {0x1F3B5, "musical note"},
    {0x1F4FB, "radio"},       {0x1F514, "bell"},
};

// One soft colour per feeling, since all the faces are round and yellow.
const std::vector<Colour> kFeelingTints = {
    Colour::hex(0xC6F2D2), Colour::hex(0xBFDFFF), Colour::hex(0xFFC2C2), Colour::hex(0xDCCBFF),
    Colour::hex(0xCBD5E8), Colour::hex(0xD9F7A6), Colour::hex(0xFFC6E4), Colour::hex(0xB8F0F0),
    Colour::hex(0xFFCF9E), Colour::hex(0xC2E8E0), Colour::hex(0xE6D2F7), Colour::hex(0xFFDCC8),
    Colour::hex(0xD6F1FF), Colour::hex(0xF7C6F0), Colour::hex(0xEFE3C6), Colour::hex(0xE9F4FF),
    Colour::hex(0xFFD0DA), Colour::hex(0x9FD3FF), Colour::hex(0xE0D4FF),
};

// Serves both as letter inks and, lightened, as the discs behind them. The ink tables below hold
// places 0 to 8 in this list, so it must not get shorter than the highest place used. Its length
// is also the modulus in letterDisc, so adding a colour can change the discs of existing letters.
const std::vector<Colour> kLetterColours = {
    Colour::hex(0xE0262F), Colour::hex(0x1F6FD6), Colour::hex(0x2E9E3A), Colour::hex(0xF07A00), Colour::hex(0x8A3FC9),
    Colour::hex(0x0E9C99), Colour::hex(0xD6247F), Colour::hex(0xA65A1A), Colour::hex(0x6B7A00),
};
// Colours of A to Z and of a to z, as places in kLetterColours.
constexpr std::array<int, 26> kCapitalInk = {0, 1, 2, 3, 4, 5, 6, 7, 0, 3, 6, 2, 6, 2, 1, 0, 4, 7, 5, 1, 7, 5, 3, 4, 3, 1};
// In both tables a place is used at most four times, and letterDisc depends on that: a fifth
// letter with the same ink would get a disc of its own ink colour. Place 1, for example, is used
// here by d, i, r and w.
constexpr std::array<int, 26> kSmallInk = {6, 0, 3, 1, 5, 3, 4, 7, 1, 2, 8, 5, 3, 5, 7, 2, 6, 1, 2, 4, 6, 0, 1, 7, 2, 6};

// Letters count from 0, so A is 0 and Z is 25. The range is tested before the cast, because a
// negative number would turn into a huge index. The message counts from 1, so letter 26 is
// reported as number 27.
int inkPlace(bool capital, int letter) {
    if (letter < 0 || letter >= 26) {
        throw std::runtime_error("There is no letter number " + std::to_string(letter + 1) + " of the alphabet");
    }
    return (capital ? kCapitalInk : kSmallInk)[static_cast<std::size_t>(letter)];
}

// faceCount is given separately from the list and must equal its length; nothing here compares
// them. The lists arrive as copies and are moved into the theme, so the tables above stay intact.
// Without cardTints the set has just its one tint.
Theme emojiTheme(int set, std::string name, int faceCount, std::uint32_t tint, std::vector<EmojiFace> faces,
                 std::vector<Colour> cardTints = {}) {
    // The values are matched to the fields of Theme by position, so reordering those fields means
    // reordering this line and the one in drawnTheme.
    return {set, std::move(name), faceCount, Drawn::Emoji, Colour::hex(tint), std::move(faces), std::move(cardTints)};
}

// The emoji and tint lists stay empty. Code that reads theme.emoji must therefore look at drawn
// first, as checkCardNames does.
Theme drawnTheme(int set, std::string name, int faceCount, Drawn drawn, std::uint32_t tint) {
    return {set, std::move(name), faceCount, drawn, Colour::hex(tint), {}, {}};
}

} // namespace

// Built on the first call and kept for the whole run, so references to a theme stay valid. It
// copies the tables above, which are filled before main starts; a call from another file's static
// initialiser could come too early and keep empty lists.
const std::vector<Theme>& themes() {
    // The order must match the card names, set by set. The 18 sets add up to 466 faces. Letters
    // has 52, one for each capital and one for each small letter, which makes pictures 101 to 152.
    static const std::vector<Theme> all = {
        emojiTheme(1, "Farm and pets", 26, 0xFFF1C9, kFarmAndPets),
        emojiTheme(2, "Fruit", 20, 0xFFE3E3, kFruit),
        emojiTheme(3, "Toys", 25, 0xE6E4FF, kToys),
        drawnTheme(4, "Shapes", 18, Drawn::Shapes, 0xFFF8E7),
        emojiTheme(5, "Weather and sky", 19, 0xDDF0FF, kWeather),
        emojiTheme(6, "Clothes", 24, 0xFBE6F6, kClothes),
        emojiTheme(7, "Sports", 22, 0xDFF5DF, kSports),
        emojiTheme(8, "At home", 24, 0xFFEBD6, kHome),
        drawnTheme(9, "Colours", 18, Drawn::Colours, 0xF1F1EC),
        drawnTheme(10, "Numbers", 18, Drawn::Numbers, 0xFFFBEA),
        drawnTheme(11, "Letters", 52, Drawn::Letters, 0xFFF1D9),
        emojiTheme(12, "Sea creatures", 18, 0xD8F4FA, kSea),
        emojiTheme(13, "Wild animals", 47, 0xEFF6D6, kWildAnimals),
        emojiTheme(14, "Things that go", 30, 0xE4ECF4, kVehicles),
        emojiTheme(15, "Feelings", 19, 0xFFF6C8, kFeelings, kFeelingTints),
        emojiTheme(16, "In the garden", 22, 0xE3F6D4, kGarden),
        emojiTheme(17, "Yummy food", 38, 0xFFEEDD, kFood),
        emojiTheme(18, "Music and party", 26, 0xF2E2FF, kMusicAndParty),
    };
    return all;
}

// Each of the 18 shape kinds appears once, in an order of its own rather than that of the enum,
// and the count matches the Shapes set. A new kind needs a row here, a higher count in themes(), a
// card name and a case in namedShape.
const std::vector<ShapeFace>& shapeFaces() {
    static const std::vector<ShapeFace> all = {
        {ShapeKind::Star, "star", Colour::hex(0xFFC21A)},
        {ShapeKind::Circle, "circle", Colour::hex(0xE8343A)},
        {ShapeKind::Square, "square", Colour::hex(0x2F7DE1)},
        {ShapeKind::Triangle, "triangle", Colour::hex(0x3DB54A)},
        {ShapeKind::Heart, "heart", Colour::hex(0xF0609E)},
        {ShapeKind::Rectangle, "rectangle", Colour::hex(0xFF8A1F)},
        {ShapeKind::Oval, "oval", Colour::hex(0x8E5BD6)},
        {ShapeKind::Diamond, "diamond", Colour::hex(0x17B3B0)},
        {ShapeKind::Pentagon, "pentagon", Colour::hex(0xA4C93A)},
        {ShapeKind::Hexagon, "hexagon", Colour::hex(0xD9A21B)},
        {ShapeKind::Octagon, "octagon", Colour::hex(0x243A73)},
        {ShapeKind::Crescent, "moon", Colour::hex(0xF2D43D)},
        {ShapeKind::Semicircle, "half circle", Colour::hex(0x4B55C8)},
        {ShapeKind::Trapezoid, "trapezium", Colour::hex(0x9C6B3E)},
        {ShapeKind::Parallelogram, "parallelogram", Colour::hex(0x5BC0EB)},
        {ShapeKind::Cross, "cross", Colour::hex(0xC74FC2)},
        {ShapeKind::Arrow, "arrow", Colour::hex(0x2E9E6B)},
        {ShapeKind::Drop, "drop", Colour::hex(0x3A8FD8)},
    };
    return all;
}

// Here the word names the colour, not the shape. Each of the 18 shape kinds is used once, so two
// cards differ in outline as well as in colour, which helps where shades are close, as with the
// lilac oval and the purple pentagon. Keep the shapes distinct when changing a row.
const std::vector<ShapeFace>& colourFaces() {
    static const std::vector<ShapeFace> all = {
        {ShapeKind::Circle, "red", Colour::hex(0xE3202B)},
        {ShapeKind::Square, "orange", Colour::hex(0xFF8C00)},
        {ShapeKind::Star, "yellow", Colour::hex(0xFFE11A)},
        {ShapeKind::Triangle, "light green", Colour::hex(0x8FD83A)},
        {ShapeKind::Heart, "dark green", Colour::hex(0x1B7A34)},
        {ShapeKind::Octagon, "turquoise", Colour::hex(0x1CC7C1)},
        {ShapeKind::Drop, "light blue", Colour::hex(0x7CC4FF)},
        {ShapeKind::Hexagon, "dark blue", Colour::hex(0x1D3BB8)},
        {ShapeKind::Pentagon, "purple", Colour::hex(0x7B2FB5)},
        {ShapeKind::Oval, "lilac", Colour::hex(0xC8A6F0)},
        {ShapeKind::Cross, "pink", Colour::hex(0xFF9CCB)},
        {ShapeKind::Crescent, "magenta", Colour::hex(0xD6128C)},
        {ShapeKind::Diamond, "brown", Colour::hex(0x7A4A21)},
        {ShapeKind::Trapezoid, "beige", Colour::hex(0xE3CFA4)},
        {ShapeKind::Rectangle, "grey", Colour::hex(0x8C8F94)},
        {ShapeKind::Semicircle, "black", Colour::hex(0x1A1A1A)},
        {ShapeKind::Arrow, "white", Colour::hex(0xFFFFFF)},
        {ShapeKind::Parallelogram, "gold", Colour::hex(0xC9971C)},
    };
    return all;
}

// Thirteen inks, separate from kLetterColours although the first seven are the same values. The
// letter functions below do not read this list, so a colour changed in one place has to be changed
// in the other if they are to stay alike.
const std::vector<Colour>& inkColours() {
    static const std::vector<Colour> all = {
        Colour::hex(0xE0262F), Colour::hex(0x1F6FD6), Colour::hex(0x2E9E3A), Colour::hex(0xF07A00),
        Colour::hex(0x8A3FC9), Colour::hex(0x0E9C99), Colour::hex(0xD6247F), Colour::hex(0x5B6B00),
        Colour::hex(0x2A3FA8), Colour::hex(0xB5651D), Colour::hex(0xC21D5F), Colour::hex(0x128A5C),
        Colour::hex(0x6D4ACF),
    };
    return all;
}

// Capital A has place 0 and is drawn in 0xE0262F, while small a has place 6 and gets 0xD6247F. A
// letter outside 0 to 25 throws in inkPlace before the lookup.
Colour letterInk(bool capital, int letter) {
    return kLetterColours[static_cast<std::size_t>(inkPlace(capital, letter))];
}

Colour letterDisc(bool capital, int letter) {
    const int ink = inkPlace(capital, letter);
    int earlier = 0;
    for (int other = 0; other < letter; ++other) {
        // Counts how many letters before this one, in the same case, have the same ink. For
        // capital U, with ink 7, these are H and R, so the count is 2.
        earlier += inkPlace(capital, other) == ink ? 1 : 0;
    }
    // Starts one place after the ink and goes two further for each earlier letter, wrapping at the
    // end of the list: capital U gives 7 + 1 + 4 = 12, and 12 % 9 is 3. The shifts used are 1, 3,
    // 5 and 7; the next, 9, would lead back to the ink itself.
    const auto place = static_cast<std::size_t>(ink + 1 + 2 * earlier) % kLetterColours.size();
    return lighter(kLetterColours[place], 0.75f);
}

} // namespace art
