// make_voice: records the spoken name of every card face (the table in
// make_art/card_names.cpp) with a speech synthesiser from Debian's packages,
// at build time, and packs the recordings as Bin/Voice.zip, entries
// "Set<set>/<id>.ogg" with the ids of the card packs (101 for face 1).
//
// Each name is synthesised once (the capital and the small letter share
// theirs), resampled to 16 kHz mono, trimmed of the silence around it,
// brought to one loudness and compressed with Ogg Vorbis. The voice is flite's
// slt, a process per name (about 0.1 s each); Festival, compared with it, runs
// as one process for every name, since its start alone takes a second.
//
// Usage: make_voice [--voice festival|flite|espeak] OUTPUT_ZIP WORK_DIR
// The other voices are there to compare them with the one the game ships.
//        make_voice --list   prints "set<TAB>id<TAB>words" for every face, for the tests.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "make_art/card_names.h"
#include "make_art/files.h"
#include "make_art/packs.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFirstId = 101;
constexpr int kRate = 16000;
// No name may take longer than this to say. The turn is judged a second after
// its last card, so a long name may still be heard then: the match or miss cue
// waits for it to end (Sound::playAfterSpeech), by half a second at most.
constexpr double kLongest = 1.5;
// Loudness: every name at this RMS unless its peak would pass the ceiling.
constexpr double kTargetRms = 0.126; // -18 dBFS
constexpr double kCeiling = 0.89;    // -1 dBFS
// A name quieter than this after the loudness step is as good as silent.
constexpr double kQuietest = 0.018; // -35 dBFS

std::string shellQuoted(const fs::path& path) {
    std::string text = "'";
    for (const char c : path.string()) {
        text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return text + "'";
}

void run(const std::string& command, const std::string& what) {
    const int status = std::system(command.c_str());
    if (status != 0) {
        throw std::runtime_error(what + " failed (exit status " + std::to_string(status) + "): " + command);
    }
}

std::vector<std::uint8_t> readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw std::runtime_error("The file " + file.string() + " could not be read");
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t little(const std::vector<std::uint8_t>& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = value << 8 | bytes.at(at + static_cast<std::size_t>(i));
    }
    return value;
}

// The samples of a 16-bit mono WAVE file at kRate, as sox writes it.
std::vector<double> readWave(const fs::path& file) {
    const std::vector<std::uint8_t> bytes = readBytes(file);
    if (bytes.size() < 12 || std::string(bytes.begin(), bytes.begin() + 4) != "RIFF") {
        throw std::runtime_error(file.string() + " is not a WAVE file");
    }
    std::size_t at = 12;
    bool formatSeen = false;
    while (at + 8 <= bytes.size()) {
        const std::string id(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + 4));
        const std::size_t size = little(bytes, at + 4, 4);
        const std::size_t body = at + 8;
        if (id == "fmt ") {
            if (little(bytes, body, 2) != 1 || little(bytes, body + 2, 2) != 1 || little(bytes, body + 4, 4) != kRate ||
                little(bytes, body + 14, 2) != 16) {
                throw std::runtime_error(file.string() + " is not 16-bit mono PCM at 16 kHz");
            }
            formatSeen = true;
        } else if (id == "data" && formatSeen) {
            std::vector<double> samples;
            for (std::size_t i = body; i + 1 < body + size && i + 1 < bytes.size(); i += 2) {
                samples.push_back(static_cast<std::int16_t>(little(bytes, i, 2)) / 32768.0);
            }
            return samples;
        }
        at = body + size + (size & 1);
    }
    throw std::runtime_error(file.string() + " has no sound data");
}

void writeWave(const fs::path& file, const std::vector<double>& samples) {
    std::vector<std::uint8_t> bytes;
    const auto put = [&](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    };
    const auto text = [&](const char* four) { bytes.insert(bytes.end(), four, four + 4); };
    const auto dataSize = static_cast<std::uint32_t>(samples.size() * 2);
    text("RIFF");
    put(36 + dataSize, 4);
    text("WAVE");
    text("fmt ");
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(kRate, 4);
    put(kRate * 2, 4);
    put(2, 2);
    put(16, 2);
    text("data");
    put(dataSize, 4);
    for (const double sample : samples) {
        put(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0, 1.0) * 32767.0))), 2);
    }
    art::writeFile(file, bytes);
}

double rms(const std::vector<double>& samples) {
    double sum = 0.0;
    for (const double s : samples) {
        sum += s * s;
    }
    return samples.empty() ? 0.0 : std::sqrt(sum / double(samples.size()));
}

double peak(const std::vector<double>& samples) {
    double most = 0.0;
    for (const double s : samples) {
        most = std::max(most, std::abs(s));
    }
    return most;
}

struct Recording {
    std::string text;
    std::string usedBy; // the first face that says it, for messages
};

// Every text the synthesiser reads once, in the table's order.
std::vector<Recording> recordingsOf(const std::vector<art::SetNames>& sets, std::map<std::string, std::size_t>& indexOf) {
    std::vector<Recording> recordings;
    for (const art::SetNames& set : sets) {
        for (std::size_t f = 0; f < set.faces.size(); ++f) {
            const std::string text = art::spokenText(set.faces[f]);
            if (text.find_first_of("\"\\'") != std::string::npos) {
                throw std::runtime_error("The name \"" + text + "\" holds a quote or backslash, which the synthesiser's script cannot hold");
            }
            if (indexOf.emplace(text, recordings.size()).second) {
                recordings.push_back({text, "set " + std::to_string(set.set) + ", face " + std::to_string(f + 1) +
                                                ", \"" + set.faces[f].words + "\""});
            }
        }
    }
    return recordings;
}

void synthesise(const std::string& voice, const std::vector<Recording>& recordings, const fs::path& raw, const fs::path& work) {
    if (voice == "festival") {
        std::string script = "(voice_cmu_us_slt_arctic_hts)\n";
        for (std::size_t i = 0; i < recordings.size(); ++i) {
            script += "(utt.save.wave (utt.synth (Utterance Text \"" + recordings[i].text + "\")) \"" +
                      (raw / (std::to_string(i) + ".wav")).string() + "\" 'riff)\n";
        }
        art::writeFile(work / "names.scm", script);
        run("festival -b " + shellQuoted(work / "names.scm"), "Festival (festival, festvox-us-slt-hts)");
        return;
    }
    for (std::size_t i = 0; i < recordings.size(); ++i) {
        const fs::path out = raw / (std::to_string(i) + ".wav");
        if (voice == "flite") {
            run("flite -voice slt -t " + shellQuoted(recordings[i].text) + " -o " + shellQuoted(out), "flite");
        } else if (voice == "espeak") {
            run("espeak-ng -v en-us -w " + shellQuoted(out) + " " + shellQuoted(recordings[i].text), "espeak-ng");
        } else {
            throw std::runtime_error("There is no voice " + voice + ": festival, flite or espeak");
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == "--list") {
        for (const art::SetNames& set : art::cardNames()) {
            for (std::size_t f = 0; f < set.faces.size(); ++f) {
                std::cout << set.set << '\t' << kFirstId + static_cast<int>(f) << '\t' << set.faces[f].words << '\n';
            }
        }
        return 0;
    }
    // flite's slt: the recogniser test tells its names apart best (docs/card_names.md).
    std::string voice = "flite";
    if (args.size() >= 2 && args[0] == "--voice") {
        voice = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.size() != 2) {
        std::cerr << "Usage: make_voice [--voice festival|flite|espeak] OUTPUT_ZIP WORK_DIR\n"
                     "Records the spoken name of every card face of Tilegrove and packs them.\n";
        return 2;
    }
    const fs::path output = args[0];
    const fs::path work = fs::absolute(args[1]);
    try {
        const fs::path raw = work / "raw";
        const fs::path clean = work / "clean";
        fs::remove_all(work);
        fs::create_directories(raw);
        fs::create_directories(clean);
        fs::create_directories(output.parent_path());

        const std::vector<art::SetNames>& sets = art::cardNames();
        std::map<std::string, std::size_t> indexOf;
        const std::vector<Recording> recordings = recordingsOf(sets, indexOf);
        synthesise(voice, recordings, raw, work);

        std::string oggInputs;
        for (std::size_t i = 0; i < recordings.size(); ++i) {
            const std::string name = std::to_string(i) + ".wav";
            const fs::path trimmed = work / ("trimmed-" + name);
            // Thresholds of 0.1 % keep the quiet sounds at a word's edges (f, s, th, a final t or k).
            // -R seeds sox's dither with a fixed number: the same recordings at every build.
            run("sox -R " + shellQuoted(raw / name) + " -b 16 " + shellQuoted(trimmed) +
                    " gain -6 remix - rate 16k silence 1 0.02 0.1% reverse silence 1 0.02 0.1% reverse",
                "sox (trimming \"" + recordings[i].text + "\")");
            std::vector<double> samples = readWave(trimmed);
            const double level = rms(samples);
            const double loudest = peak(samples);
            const double gain = level > 0.0 && loudest > 0.0 ? std::min(kTargetRms / level, kCeiling / loudest) : 1.0;
            for (double& s : samples) {
                s *= gain;
            }
            const double seconds = double(samples.size()) / kRate;
            const std::string which = "The recording of " + recordings[i].usedBy;
            if (seconds > kLongest) {
                throw std::runtime_error(which + " lasts " + std::to_string(seconds) + " s, longer than " +
                                         std::to_string(kLongest) + " s");
            }
            if (rms(samples) < kQuietest) {
                throw std::runtime_error(which + " is silent");
            }
            writeWave(clean / name, samples);
            oggInputs += " " + shellQuoted(clean / name);
        }
        // One encoder for all; a fixed stream serial keeps the bytes the same from build to build.
        run("oggenc -Q -q -1 --serial 1" + oggInputs, "oggenc (vorbis-tools)");

        std::vector<art::ArchiveEntry> entries;
        std::size_t bytes = 0;
        for (const art::SetNames& set : sets) {
            for (std::size_t f = 0; f < set.faces.size(); ++f) {
                const std::size_t i = indexOf.at(art::spokenText(set.faces[f]));
                std::vector<std::uint8_t> ogg = readBytes(clean / (std::to_string(i) + ".ogg"));
                bytes += ogg.size();
                entries.push_back({"Set" + std::to_string(set.set) + "/" + std::to_string(kFirstId + static_cast<int>(f)) + ".ogg",
                                   std::move(ogg)});
            }
        }
        art::writeArchive(output, "The voice pack", entries);
        std::cout << "make_voice: " << entries.size() << " names (" << recordings.size() << " recordings, " << voice
                  << "), " << bytes / 1024 << " KB\n";
    } catch (const std::exception& error) {
        std::cerr << "make_voice: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
