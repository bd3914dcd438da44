#!/usr/bin/env python3
"""Can a listener tell the spoken card names apart? An offline recogniser
(pocketsphinx, trained on human speech, so a stand-in for a child's ear) hears
each recording of the voice pack under three conditions (as recorded, through
a small speaker's narrow band, and quieter) and picks one name among the
names of its set. Each recording must be taken for its own name more often
than for any other, except the few pairs listed in known_confusions.txt.

Usage: recognition_test.py MAKE_VOICE VOICE_ZIP WORK_DIR
Prints every confusion; exits 1 when one is not a known one.
"""
import array
import collections
import hashlib
import math
import os
import re
import shutil
import subprocess
import sys
import zipfile

MODEL = "/usr/share/pocketsphinx/model/en-us"
HERE = os.path.dirname(os.path.abspath(__file__))

# Names the recogniser's dictionary lacks, in its phone set.
EXTRA_WORDS = {
    "aeroplane": "EH R AH P L EY N",
    "parallelogram": "P EH R AH L EH L AH G R AE M",
    "pinata": "P IH N Y AA T AH",
    "sweetcorn": "S W IY T K AO R N",
    "trapezium": "T R AH P IY Z IY AH M",
}

RATE = 16000


def small_speaker(samples):
    """A small loudspeaker's narrow band: first-order high-pass at 300 Hz, low-pass at 3400 Hz."""
    out = array.array("h")
    high = 1.0 / (1.0 + 2 * math.pi * 300 / RATE)
    low = 2 * math.pi * 3400 / RATE / (1.0 + 2 * math.pi * 3400 / RATE)
    previous_in = previous_high = smooth = 0.0
    for s in samples:
        previous_high = high * (previous_high + s - previous_in)
        previous_in = s
        smooth += low * (previous_high - smooth)
        out.append(int(max(-32768, min(32767, smooth))))
    return out


# How the child's loudspeaker may colour the voice.
CONDITIONS = {
    "clean": lambda samples: samples,
    "small-speaker": small_speaker,
    "quiet": lambda samples: array.array("h", (s // 4 for s in samples)),
}


def dictionary_words():
    words = set()
    with open(os.path.join(MODEL, "cmudict-en-us.dict"), encoding="utf-8") as f:
        for line in f:
            words.add(line.split()[0].split("(")[0])
    return words


def tokens(name, known):
    """The recogniser's words for a name: lower case, hyphens split where the dictionary lacks the whole."""
    result = []
    for word in name.lower().split():
        word = word.strip(".")
        if word in known or word in EXTRA_WORDS:
            result.append(word)
        else:
            result.extend(p for p in word.split("-") if p)
    return result


def main():
    make_voice, voice_zip, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    listing = subprocess.run([make_voice, "--list"], check=True, capture_output=True, text=True).stdout
    names = collections.defaultdict(list)  # set -> [(id, words)]
    for line in listing.splitlines():
        set_number, face_id, words = line.split("\t")
        names[int(set_number)].append((int(face_id), words))

    known = dictionary_words()
    dictionary = os.path.join(work, "cards.dict")
    shutil.copy(os.path.join(MODEL, "cmudict-en-us.dict"), dictionary)
    with open(dictionary, "a", encoding="utf-8") as f:
        for word, phones in EXTRA_WORDS.items():
            f.write(f"{word} {phones}\n")
    missing = sorted({t for faces in names.values() for _, w in faces for t in tokens(w, known)} - known - set(EXTRA_WORDS))
    if missing:
        print("Words the recogniser's dictionary lacks:", ", ".join(missing))
        return 1

    known_confusions = set()
    with open(os.path.join(HERE, "known_confusions.txt"), encoding="utf-8") as f:
        for line in f:
            line = line.split("#")[0].strip()
            if line:
                set_number, words = line.split("\t")[:2]
                known_confusions.add((int(set_number), words.strip()))

    pack = zipfile.ZipFile(voice_zip)
    failures, unexpected, checked = [], [], 0
    only = {int(s) for s in os.environ.get("TG_VOICE_SETS", "").split(",") if s}
    for set_number in sorted(names):
        if only and set_number not in only:
            continue
        faces = names[set_number]
        phrase_of = {}
        for _, words in faces:
            phrase_of.setdefault(" ".join(tokens(words, known)), words)
        grammar = os.path.join(work, f"set{set_number}.jsgf")
        with open(grammar, "w", encoding="utf-8") as f:
            f.write("#JSGF V1.0;\ngrammar cards;\npublic <card> = " + " | ".join(sorted(phrase_of)) + ";\n")
        # The same recording under two faces (a capital and its small letter) is heard once.
        unique = {}
        for face_id, words in faces:
            data = pack.read(f"Set{set_number}/{face_id}.ogg")
            unique.setdefault(hashlib.sha1(data).hexdigest(), (face_id, words, data))
        votes = collections.defaultdict(collections.Counter)
        folder = os.path.join(work, f"set{set_number}")
        os.makedirs(folder)
        utterances = []
        silence = array.array("h", bytes(2 * int(0.3 * RATE)))
        for digest, (face_id, words, data) in unique.items():
            ogg = os.path.join(folder, f"{face_id}.ogg")
            with open(ogg, "wb") as f:
                f.write(data)
            decoded = subprocess.run(["sox", "-R", ogg, "-r", str(RATE), "-b", "16", "-c", "1", "-t", "raw",
                                      "-e", "signed-integer", "-"], check=True, capture_output=True).stdout
            samples = array.array("h", decoded)
            for condition, colour in CONDITIONS.items():
                with open(os.path.join(folder, f"{face_id}-{condition}.raw"), "wb") as f:
                    (silence + colour(samples) + silence).tofile(f)
                utterances.append(f"{face_id}-{condition}")
        control = os.path.join(folder, "list.ctl")
        with open(control, "w") as f:
            f.write("\n".join(utterances) + "\n")
        hypotheses = os.path.join(folder, "hyp.txt")
        subprocess.run(["pocketsphinx_batch", "-hmm", os.path.join(MODEL, "en-us"), "-dict", dictionary,
                        "-jsgf", grammar, "-adcin", "yes", "-cepdir", folder, "-cepext", ".raw",
                        "-ctl", control, "-hyp", hypotheses, "-cmn", "batch", "-logfn", os.path.join(folder, "log.txt")],
                       check=True)
        with open(hypotheses, encoding="utf-8") as f:
            for line in f:
                m = re.match(r"^(.*) \((\d+)-[a-z-]+( -?\d+)?\)$", line.strip())
                if m:
                    heard = m.group(1).strip()
                    votes[int(m.group(2))][phrase_of.get(heard, heard or "(nothing)")] += 1
        for face_id, words, _ in unique.values():
            checked += 1
            heard = votes[face_id]
            own = heard[words]
            rivals = [(n, w) for w, n in heard.items() if w != words]
            if rivals and max(rivals)[0] >= own or not heard:
                heard_text = ", ".join(f"{w} {n}" for w, n in heard.most_common()) or "nothing"
                failures.append(f"set {set_number}: \"{words}\" heard as {heard_text}")
                if (set_number, words) not in known_confusions:
                    unexpected.append(failures[-1])
    print(f"{checked} recordings, {len(failures)} not recognised as their own name more often than any other:")
    for line in failures:
        print("  " + line + ("" if line not in unexpected else "   <- not a known confusion"))
    return 1 if unexpected else 0


if __name__ == "__main__":
    sys.exit(main())
