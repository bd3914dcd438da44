#pragma once
// A card-art library: a card pack, that is a zip archive of GIF pictures
// (entries "GIF/<id>.gif") below the installation folder, opened read-only.
// Opening the archive is opening the library, closing it releases it. Packs
// hold pictures only: nothing in them is ever run.
#include "images/graphic.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

typedef struct zip zip_t;

namespace tg {

// What a card pack may hold. Our largest card is 8 KB and our largest pack
// 275 KB: the limits leave room for far richer art while a damaged or hostile
// pack is refused before it is read.
inline constexpr std::uint64_t kLargestCardEntry = 1024 * 1024;
inline constexpr std::uint64_t kLargestCardPack = 16 * 1024 * 1024;

class CardLibrary {
public:
    CardLibrary() = default;
    ~CardLibrary();
    CardLibrary(CardLibrary&& other) noexcept;
    CardLibrary& operator=(CardLibrary&& other) noexcept;
    CardLibrary(const CardLibrary&) = delete;
    CardLibrary& operator=(const CardLibrary&) = delete;

    // Never fails: a pack that cannot be opened leaves the library closed, and
    // every picture asked of it fails with an error naming the pack and the id.
    // A pack file larger than kLargestCardPack, or whose entries together
    // unpack to more, is not opened.
    static CardLibrary open(const std::filesystem::path& file, std::string sourceName);

    bool isOpen() const { return archive_ != nullptr; }
    const std::string& sourceName() const { return sourceName_; }
    void close();

    // The picture with that id, decoded; an error naming the pack and the id
    // when the pack is closed, lacks it, or holds it damaged. While an equal
    // picture of this library is alive, that one is returned (GraphicPool).
    GraphicPtr loadPicture(int id) const;
    // Decodes every picture from firstId to lastId, keeping none of them; the
    // first one that cannot be loaded raises its error. Each worker holds one
    // entry and one decoded picture at a time.
    void checkPictures(int firstId, int lastId) const;
    // The voice pack's recording of face `id` of card set `set` (entry
    // "Set<set>/<id>.ogg"), with the same checks as a picture's bytes; one
    // that is no Ogg Vorbis stream, or lasts longer than a name may, is
    // refused as damaged before anything decodes it (art/recording_length.h).
    std::vector<std::uint8_t> readRecording(int set, int id) const;

private:
    // The bytes of the picture's entry, read to the end so its checksum is
    // checked; an entry larger than kLargestCardEntry is refused unread.
    std::vector<std::uint8_t> readPicture(int id) const;
    // An entry's bytes: `what` names it in errors; an entry larger than
    // `largest` is refused unread.
    std::vector<std::uint8_t> readEntry(const std::string& entry, const std::string& what, std::uint64_t largest) const;

    zip_t* archive_ = nullptr;
    std::filesystem::path file_;
    std::string sourceName_;
    std::string whyClosed_;
    std::shared_ptr<GraphicPool> pool_ = std::make_shared<GraphicPool>();
};

// The backing pack holds one picture per backing number, 101 to 150.
inline constexpr int firstBacking = 101;
inline constexpr int lastBacking = 150;

// installPath, then the folder and file name, joined with the platform's separator.
std::filesystem::path libraryPath(const std::string& installPath, const std::string& fileName);

} // namespace tg
