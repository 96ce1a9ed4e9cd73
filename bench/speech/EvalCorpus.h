#pragma once
// The speech evaluation corpus: speakers made from every espeak-ng voice and variant, split by whole
// voices into a tuning set and a held-out set; rooms (noise, echo, headset band, background talkers,
// level) that sox and a few lines of mixing put around them; and the streams the engine is fed, with
// the phrase boundaries the scoring needs. Spoken utterances are cached on disk, so later runs only mix.

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "SpeechCorpus.h"

namespace speecheval {

constexpr int kRate = speechtest::kRate;

enum class VoiceSet { Tune, HeldOut };
const char* SetName(VoiceSet set);

// One talker: an espeak-ng voice with a variant, a speed and a pitch. An accented talker is a voice of
// another language saying the English sounds of the phrase with its own sound set.
struct Speaker {
    std::string voice;   // "en-gb-scotland", "de"
    std::string variant; // "Andy" (espeak-ng's "+Andy")
    bool accented = false;
    int wordsPerMinute = 160;
    int pitch = 50;
    std::string Name() const;
};

// A room around the talker. Levels are relative to the talker's speech (its loud 10 ms frames).
struct Room {
    std::string name;
    bool hard = false;
    double reverb = 0.0;    // sox reverberance 0..100; 0: none
    bool headset = false;   // 300-3400 Hz band
    double babbleDb = 0.0;  // other talkers this far below the talker; 0: none
    std::string noise;      // "white", "pink", "brown" or empty
    double noiseDb = 0.0;   // noise this far below the talker
    double gainDb = 0.0;    // level change of the whole mix
    bool normalise = false; // loud talker: the mix peaks just below full scale
};
const std::vector<Room>& PlainRooms();
const std::vector<Room>& HardRooms();

struct Split {
    std::vector<std::string> englishVoices, accentVoices, variants, sentences;
};

struct CorpusOptions {
    std::filesystem::path cacheDir;
    unsigned seed = 20250101;
    int englishSpeakers = 16; // per set
    int accentSpeakers = 16;  // per set
};

class Corpus {
public:
    explicit Corpus(CorpusOptions options);

    // Every voice and variant espeak-ng has (voices it cannot speak, such as those needing MBROLA, left
    // out), split in halves by the seed.
    const Split& SplitOf(VoiceSet set) const { return set == VoiceSet::Tune ? tune_ : heldOut_; }
    std::vector<Speaker> Speakers(VoiceSet set) const;
    // `count` speakers from the set's other talkers saying sentences, for background talk.
    std::vector<Speaker> BabbleTalkers(VoiceSet set, const Speaker& except, int count) const;

    // The talker's audio for one text, 16 kHz mono; made once, then read from the cache. Thread-safe.
    std::vector<float> Utterance(const Speaker& speaker, const std::string& text);

    // The phrases in turn, a pause after each, in the room. Segments carry the phrase end of the clean
    // speech, before the room's echo.
    speechtest::Stream Build(const Speaker& speaker, const std::vector<speechtest::Phrase>& phrases,
                             const Room& room, VoiceSet set);

private:
    void FindVoices();
    std::string EnglishPhonemes(const std::string& text);
    std::string AccentPhonemes(const std::string& voice, const std::string& english);
    bool KnowsPhoneme(const std::string& voice, const std::string& phoneme);
    std::vector<float> Babble(const Speaker& speaker, VoiceSet set, std::size_t length);

    CorpusOptions options_;
    Split tune_, heldOut_;
    std::mutex mutex_;
    std::map<std::string, std::string> englishPhonemes_;
    std::map<std::string, bool> knownPhonemes_; // "voice phoneme" -> the voice's sound set has it
};

// All ordinary sentences (half of them tune, half are held out; see Split::sentences).
const std::vector<std::string>& AllSentences();

} // namespace speecheval
