/*
 * Makes test audio of synthetic talkers in simulated rooms, with espeak-ng for the speech and sox
 * for effects and noise. Constructing a Corpus finds the usable voices and divides voices,
 * variants and sentences by seed into a tuning half and a held-out half; talkers and background
 * speech are drawn from one half at a time. Build strings phrases together from Utterance, which
 * keeps finished audio on disk, and then applies echo, background talkers, noise, headset band and
 * gain in that order. Phoneme lookups share two maps behind a mutex, and files are written under
 * unique scratch names.
 */
#include "EvalCorpus.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include <unistd.h>

namespace speecheval {

namespace fs = std::filesystem;

namespace {

// Silence before the first phrase, in seconds; Build turns it into samples with kRate.
constexpr double kLeadSeconds = 0.5;
constexpr double kPauseSeconds = 1.0;
// The level a 10 ms frame must exceed to count as speech in SpeechRms; 0.01 of full scale is -40
// dB.
constexpr float kAudible = 0.01f;

using speechtest::RunProgram;

// A file that cannot be opened gives an empty string, not an error.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the program with its output going to scratch and returns that text. The scratch file stays
// behind for the caller to remove, and args must name at least the program.
std::string Capture(const std::vector<std::string>& args, const fs::path& scratch) {
    if (!RunProgram(args, scratch))
        throw std::runtime_error("cannot run " + args.front());
    return ReadText(scratch);
}

// Mixes in one byte at a time and wraps at 64 bits. The result names cached audio files and seeds
// the choice of background talkers, so it has to be the same on every run; a change here leaves
// the existing cache unused.
std::uint64_t Fnv(const std::string& text) {
    std::uint64_t hash = 1469598103934665603ull;
    // Read as unsigned, so bytes above 127 do not turn negative and set the upper bits.
    for (unsigned char c : text)
        hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

// The process id keeps processes sharing the cache folder apart, the counter keeps threads and
// calls apart. The tag comes last so that its file extension survives.
std::string Scratch(const fs::path& dir, const std::string& tag) {
    static std::atomic<unsigned> counter{0};
    return (dir / ("tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" + tag)).string();
}

void WriteRaw(const fs::path& file, const std::vector<float>& samples) {
    std::ofstream out(file, std::ios::binary);
    for (float sample : samples) {
        // The upper limit is one step below 1.0 because 1.0 * 32768 does not fit in 16 bits. So
        // 1.0 becomes 32767 and -1.0 becomes -32768.
        const auto value =
            std::int16_t(std::lround(std::clamp(sample, -1.0f, 32767.0f / 32768.0f) * 32768.0f));
        // Low byte first whatever the machine's own order, to match -L in kRawFormat: 0.5 is
        // 16384, or 0x4000, and is written as 00 40.
        out.put(char(std::uint16_t(value) & 0xFF));
        out.put(char(std::uint16_t(value) >> 8));
    }
}

// Raw files have no header, so sox must be told the format in front of each raw file name. It has
// to agree with what WriteRaw writes and with kRate.
const std::vector<std::string> kRawFormat = {"-t", "raw", "-r", "16000",          "-c", "1",
                                             "-b", "16",  "-e", "signed-integer", "-L"};

// Runs the samples through sox effects (-D: no dither, -R: the same noise on every run).
std::vector<float> Sox(const std::vector<float>& samples, const std::vector<std::string>& effects,
                       const fs::path& dir) {
    const std::string in = Scratch(dir, "in.raw"), out = Scratch(dir, "out.raw");
    WriteRaw(in, samples);
    std::vector<std::string> args = {"sox", "-D", "-R"};
    args.insert(args.end(), kRawFormat.begin(), kRawFormat.end());
    args.push_back(in);
    args.insert(args.end(), kRawFormat.begin(), kRawFormat.end());
    args.push_back(out);
    args.insert(args.end(), effects.begin(), effects.end());
    const bool ran = RunProgram(args);
    // The result is read before the scratch files are deleted, and they are deleted before the
    // throw, so a failed effect leaves none behind.
    std::vector<float> result = ran ? speechtest::ReadPcm16(out) : std::vector<float>{};
    fs::remove(in);
    fs::remove(out);
    if (!ran)
        throw std::runtime_error("sox failed on effect " + effects.front());
    // An effect may change the length. Cutting or padding to the input length keeps each phrase at
    // its place in the stream.
    result.resize(samples.size(), 0.0f);
    return result;
}

std::vector<float> Noise(const std::string& kind, std::size_t length, const fs::path& dir) {
    const std::string out = Scratch(dir, "noise.raw");
    std::vector<std::string> args = {"sox", "-D", "-R", "-n"};
    args.insert(args.end(), kRawFormat.begin(), kRawFormat.end());
    // Asks for 0.1 s more than needed, so that the resize below trims and does not pad with
    // silence: 48000 samples at 16000 per second request 3.1 s.
    args.insert(args.end(), {out, "synth", std::to_string(double(length) / kRate + 0.1), kind + "noise"});
    if (!RunProgram(args))
        throw std::runtime_error("sox cannot make " + kind + " noise");
    std::vector<float> noise = speechtest::ReadPcm16(out);
    fs::remove(out);
    noise.resize(length, 0.0f);
    return noise;
}

// Root mean square of the talker's speech: the mean over the 10 ms frames that are clearly audible.
double SpeechRms(const std::vector<float>& samples) {
    // 10 ms of samples, which is 160 at 16000 per second. An incomplete frame at the end is left
    // out.
    constexpr std::size_t kFrame = kRate / 100;
    double sum = 0.0;
    std::size_t frames = 0;
    for (std::size_t at = 0; at + kFrame <= samples.size(); at += kFrame) {
        double energy = 0.0;
        for (std::size_t i = at; i < at + kFrame; ++i)
            energy += double(samples[i]) * samples[i];
        energy /= kFrame;
        // Compares squares, which saves a root per frame. Skipping the quiet frames keeps pauses
        // from lowering the level, so a stream with long gaps measures like one without.
        if (energy > double(kAudible) * kAudible) {
            sum += energy;
            ++frames;
        }
    }
    // Silence gives 0, which MixBelow and Babble have to allow for.
    return frames ? std::sqrt(sum / double(frames)) : 0.0;
}

double Rms(const std::vector<float>& samples) {
    double sum = 0.0;
    for (float s : samples)
        sum += double(s) * s;
    return samples.empty() ? 0.0 : std::sqrt(sum / double(samples.size()));
}

// Adds other to mix at belowDb under the speech level. With speech at 0.1, 12 dB and other at
// 0.05, the target is 0.1 * 0.251 = 0.0251 and the gain about 0.5. A silent other leaves the mix
// as it is, and samples past the end of the mix are ignored.
void MixBelow(std::vector<float>& mix, const std::vector<float>& other, double speechRms, double belowDb,
              double otherRms) {
    if (otherRms <= 0.0)
        return;
    const double gain = speechRms * std::pow(10.0, -belowDb / 20.0) / otherRms;
    for (std::size_t i = 0; i < mix.size() && i < other.size(); ++i)
        mix[i] += float(other[i] * gain);
}

// English phoneme names as espeak-ng writes them, longest first, and what stands in for each in a sound
// set that lacks it (the first that the set has), the way a speaker of that language says English.
struct PhonemeRule {
    std::string name;
    std::vector<std::string> standIns;
};
const std::vector<PhonemeRule>& PhonemeRules() {
    static const std::vector<PhonemeRule> rules = [] {
        std::vector<PhonemeRule> list = {
            {"aI@", {"aj@", "ai@", "a@"}},
            {"aU@", {"aw@", "au@", "a@"}},
            {"i@3", {"i@r", "ir", "i"}},
            {"@L", {"@l", "el", "l"}},
            {"@2", {"@", "e", "a"}},
            {"@5", {"@", "e", "u"}},
            {"3:", {"@r", "Er", "er", "@", "e"}},
            {"A@", {"a:r", "ar", "a"}},
            {"A:", {"a:", "a"}},
            {"I#", {"I", "i"}},
            {"I2", {"I", "i"}},
            {"O@", {"o:r", "or", "o"}},
            {"O2", {"O", "o"}},
            {"O:", {"O", "o:", "o"}},
            {"OI", {"oj", "oi", "o"}},
            {"U@", {"u:r", "ur", "u"}},
            {"a#", {"a", "@"}},
            {"aa", {"a:", "a"}},
            {"aI", {"aj", "ai", "a"}},
            {"aU", {"au", "aw", "a"}},
            {"e@", {"Er", "er", "E", "e"}},
            {"eI", {"ej", "ei", "e"}},
            {"E2", {"E", "e"}},
            {"i@", {"ir", "i"}},
            {"i:", {"i", "I"}},
            {"oU", {"ou", "o:", "o", "O"}},
            {"o@", {"or", "o"}},
            {"u:", {"u", "U"}},
            {"tS", {"ts", "S"}},
            {"dZ", {"dz", "Z", "j"}},
            {"t#", {"t"}},
            {"t2", {"t"}},
            {"d#", {"d"}},
            {"r-", {"r", "R"}},
            {"0", {"O", "o", "a"}},
            {"3", {"@r", "Er", "er", "@", "e"}},
            {"@", {"e", "a"}},
            {"E", {"e"}},
            {"I", {"i"}},
            {"O", {"o"}},
            {"U", {"u"}},
            {"V", {"a", "@", "A", "o"}},
            {"a", {"A", "E"}},
            {"e", {"E"}},
            {"i", {"I"}},
            {"u", {"U"}},
            {"o", {"O"}},
            {"D", {"d", "z"}},
            {"T", {"t", "s", "f"}},
            {"N", {"n"}},
            {"h", {"x", "H"}},
            {"w", {"u", "v"}},
            {"Z", {"z", "S"}},
            {"S", {"s"}},
            {"j", {"i"}},
            {"r", {"R", "r"}},
            {"z", {"s"}},
            {"b", {"p"}},
            {"d", {"t"}},
            {"g", {"k"}},
            {"v", {"f", "w"}},
            {"f", {"v"}},
            {"k", {"g"}},
            {"l", {"L"}},
            {"m", {"n"}},
            {"n", {"m"}},
            {"p", {"b"}},
            {"s", {"S"}},
            {"t", {"d"}},
        };
        // AccentPhonemes takes the first name that matches, so "aI@" has to be tried before "aI"
        // and "a". Sorting here means a new rule can be added anywhere in the table.
        std::stable_sort(list.begin(), list.end(), [](const PhonemeRule& a, const PhonemeRule& b) {
            return a.name.size() > b.name.size();
        });
        return list;
    }();
    return rules;
}

// Stress, pauses and separators, which are not sounds. The colon is in the list but is also part
// of names such as "i:", so both callers exempt it.
bool IsMark(char c) {
    return c == '\'' || c == ',' || c == '_' || c == ':' || c == ' ' || c == '|' || c == '!' || c == '-' ||
           c == '\n' || c == '=' || c == ';';
}

// Voice names from `espeak-ng --voices[=variant]`: the file column.
std::vector<std::pair<std::string, std::string>> ListVoices(const std::string& listing) {
    std::vector<std::pair<std::string, std::string>> voices; // language, file
    std::istringstream in(listing);
    std::string line;
    std::getline(in, line); // header
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        // Splits at blanks and takes the first five columns. A line with fewer leaves file empty
        // and is skipped.
        std::string priority, language, gender, name, file;
        fields >> priority >> language >> gender >> name >> file;
        if (!file.empty())
            voices.push_back({language, file});
    }
    return voices;
}

} // namespace

const char* SetName(VoiceSet set) {
    return set == VoiceSet::Tune ? "tune" : "held-out";
}

// Gives for example "en-us+f2/150wpm/p50". The text also names the cache folder in Utterance and
// seeds BabbleTalkers, so changing its form changes the background talkers and leaves cached audio
// unused.
std::string Speaker::Name() const {
    return voice + "+" + variant + (accented ? "(accent)" : "") + "/" + std::to_string(wordsPerMinute) +
           "wpm/p" + std::to_string(pitch);
}

// Each of these changes one thing about the clean recording. Noise levels are dB below the speech
// and so positive, while the gain is signed: -20 scales the samples to a tenth. The loud talker is
// scaled by its peak instead.
const std::vector<Room>& PlainRooms() {
    static const std::vector<Room> rooms = {
        {"clean", false},
        {"pink noise 30 dB", false, 0, false, 0, "pink", 30},
        {"white noise 35 dB", false, 0, false, 0, "white", 35},
        {"brown noise 25 dB", false, 0, false, 0, "brown", 25},
        {"soft talker -20 dB", false, 0, false, 0, "", 0, -20},
        {"loud talker", false, 0, false, 0, "", 0, 0, true},
    };
    return rooms;
}

// Several disturbances at once. The number after the echo flag's column is sox's reverberance in
// percent, and the talkers' 12 is dB below the speech; Build skips either when it is 0.
const std::vector<Room>& HardRooms() {
    static const std::vector<Room> rooms = {
        {"echo + talkers -12 dB", true, 60, false, 12},
        {"headset + talkers -12 dB", true, 0, true, 12, "white", 35},
        {"echo + headset + talkers -12 dB", true, 60, true, 12},
        {"hall: echo + pink 15 dB + talkers -12 dB", true, 80, false, 12, "pink", 15},
    };
    return rooms;
}

const std::vector<std::string>& AllSentences() {
    // The tests' ordinary sentences first, then more of the same kind, many with a word that sounds
    // like part of a command.
    static const std::vector<std::string> sentences = [] {
        // The order does not matter, since FindVoices sorts the sentences before dividing them.
        // Adding or removing one does change which sentences fall into which half.
        std::vector<std::string> all = speechtest::OrdinarySentences();
        all.insert(all.end(), {
                                  "the fire in the kitchen was out in a minute",
                                  "he kicked the ball over the fence",
                                  "a knight carried a heavy shield into battle",
                                  "there is a hole in my sock",
                                  "the candle flame flickered in the wind",
                                  "we sat around the camp fire and told stories",
                                  "the football match was cancelled because of the rain",
                                  "the police officer wore a bulletproof vest",
                                  "be careful not to fall into that hole",
                                  "she watched the flame of the old lamp",
                                  "the farmer walked across the wide open field",
                                  "the children threw snowballs at each other",
                                  "my grandmother bakes the best apple pie",
                                  "the train was late again this morning",
                                  "could you open the window a little",
                                  "i think we should order some food",
                                  "the cat is sleeping on the sofa",
                                  "he forgot his keys at the office",
                                  "the museum is closed on mondays",
                                  "let us meet at the bus stop at noon",
                                  "the doctor told him to rest for a week",
                                  "our team played well but lost the game",
                                  "the fireplace keeps the living room warm",
                                  "we fixed the hole in the roof last summer",
                                  "the lifeguard saw the swimmer in trouble",
                                  "she is learning to speak three languages",
                                  "the shops are busy before the holidays",
                                  "turn left at the second traffic light",
                                  "the flowers in the garden are blooming",
                                  "he spilled his tea all over the table",
                              });
        return all;
    }();
    return sentences;
}

Corpus::Corpus(CorpusOptions options) : options_(std::move(options)) {
    // FindVoices writes into this folder, so it must exist first. The parameter has been moved
    // from by now, hence options_.
    fs::create_directories(options_.cacheDir);
    FindVoices();
}

// The voices espeak-ng lists, without those it cannot speak here; cached, since checking takes a while.
void Corpus::FindVoices() {
    // Holds one "kind name" pair per line. It is used as long as it exists, so voices installed
    // later are not seen until the file is deleted.
    const fs::path cached = options_.cacheDir / "voices.txt";
    std::vector<std::string> english, accent, variants;
    if (fs::exists(cached)) {
        std::ifstream in(cached);
        for (std::string kind, name; in >> kind >> name;)
            (kind == "english" ? english : kind == "accent" ? accent : variants).push_back(name);
    } else {
        const fs::path scratch = Scratch(options_.cacheDir, "list.txt");
        const fs::path wav = Scratch(options_.cacheDir, "probe.wav");
        // Tries the voice on a short word. A bare WAV header takes 44 bytes, so the size limit
        // requires actual sound as well as a successful run.
        auto speaks = [&](const std::string& voice) {
            return RunProgram({"espeak-ng", "-v", voice, "-w", wav.string(), "hello"}) && fs::exists(wav) &&
                   fs::file_size(wav) > 1000;
        };
        for (const auto& [language, file] : ListVoices(Capture({"espeak-ng", "--voices"}, scratch))) {
            // Voices under mb/ are skipped without being tried.
            if (file.rfind("mb/", 0) == 0 || !speaks(language))
                continue;
            // Languages such as "en-us" count as English, and all others speak English with an
            // accent. Several files can share a language, so repeats are dropped.
            auto& list = language.rfind("en", 0) == 0 ? english : accent;
            if (std::find(list.begin(), list.end(), language) == list.end())
                list.push_back(language);
        }
        for (const auto& [language, file] : ListVoices(Capture({"espeak-ng", "--voices=variant"}, scratch))) {
            // Drops the folder part: "!v/f2" gives "f2", which is tried on top of the en-us voice.
            const std::string variant = file.substr(file.find('/') + 1);
            if (file.rfind("!v/", 0) == 0 && speaks("en-us+" + variant))
                variants.push_back(variant);
        }
        fs::remove(scratch);
        fs::remove(wav);
        // Written after both lists have been tried, so an exception on the way leaves no cache
        // file and the next run starts again.
        std::ofstream out(cached);
        for (const auto& v : english)
            out << "english " << v << "\n";
        for (const auto& v : accent)
            out << "accent " << v << "\n";
        for (const auto& v : variants)
            out << "variant " << v << "\n";
    }
    std::vector<std::string> sentences = AllSentences();
    // The shuffles depend on the order they start from. Sorting makes the split follow from the
    // seed and the names, not from the order of the listing.
    for (auto* list : {&english, &accent, &variants, &sentences})
        std::sort(list->begin(), list->end());
    std::mt19937 random(options_.seed);
    // Divides a list into two halves without overlap; with an odd count the tuning half gets the
    // extra one, so 5 become 3 and 2. All calls draw from the same generator.
    auto halve = [&](std::vector<std::string> all, std::vector<std::string>& tune,
                     std::vector<std::string>& held) {
        std::shuffle(all.begin(), all.end(), random);
        const std::size_t half = (all.size() + 1) / 2;
        tune.assign(all.begin(), all.begin() + std::ptrdiff_t(half));
        held.assign(all.begin() + std::ptrdiff_t(half), all.end());
    };
    // The order of these calls is part of the result: a changed list also changes the shuffles
    // after it. With the sentences last, editing them leaves the voices where they were.
    halve(english, tune_.englishVoices, heldOut_.englishVoices);
    halve(accent, tune_.accentVoices, heldOut_.accentVoices);
    halve(variants, tune_.variants, heldOut_.variants);
    halve(sentences, tune_.sentences, heldOut_.sentences);
}

std::vector<Speaker> Corpus::Speakers(VoiceSet set) const {
    const Split& split = SplitOf(set);
    // The two sets get different seeds from the one option: seed 1 gives 32 for tuning and 33 for
    // held-out.
    std::mt19937 random(options_.seed * 31u + (set == VoiceSet::Tune ? 1u : 2u));
    // The speed is drawn in tens, so talkers speak at 120 to 230 words per minute in steps of 10.
    std::uniform_int_distribution<int> speed(12, 23), pitch(20, 80);
    std::vector<Speaker> speakers;
    std::size_t variant = 0;
    auto add = [&](const std::vector<std::string>& voices, int count, bool accented) {
        for (int i = 0; i < count && !voices.empty(); ++i) {
            Speaker speaker;
            // Goes round the list, so voices repeat once count exceeds their number. An empty list
            // adds no speakers.
            speaker.voice = voices[std::size_t(i) % voices.size()];
            // The counter runs on from the English to the accented speakers, so the variants are
            // used up before any repeats. The set must have at least one variant.
            speaker.variant = split.variants[variant++ % split.variants.size()];
            speaker.accented = accented;
            speaker.wordsPerMinute = speed(random) * 10;
            speaker.pitch = pitch(random);
            speakers.push_back(speaker);
        }
    };
    add(split.englishVoices, options_.englishSpeakers, false);
    add(split.accentVoices, options_.accentSpeakers, true);
    return speakers;
}

std::vector<Speaker> Corpus::BabbleTalkers(VoiceSet set, const Speaker& except, int count) const {
    // Drawn from the set's own voices, whatever the number of talkers evaluated.
    const Split& split = SplitOf(set);
    // Seeded by the talker's name, so the same talker gets the same background voices on every
    // run.
    std::mt19937 random(std::uint32_t(Fnv(except.Name())));
    std::vector<Speaker> chosen;
    while (int(chosen.size()) < count) {
        Speaker talker;
        talker.accented = random() % 2 == 1;
        const auto& voices = talker.accented ? split.accentVoices : split.englishVoices;
        talker.voice = voices[random() % voices.size()];
        talker.variant = split.variants[random() % split.variants.size()];
        // Gives 140 to 190 words per minute in steps of 10, and below a pitch of 30 to 69.
        talker.wordsPerMinute = 140 + int(random() % 6) * 10;
        talker.pitch = 30 + int(random() % 40);
        // A talker must not be its own background. Such a draw is thrown away and the loop draws
        // again until count is reached.
        if (talker.Name() != except.Name())
            chosen.push_back(talker);
    }
    return chosen;
}

std::string Corpus::EnglishPhonemes(const std::string& text) {
    {
        // The lock is released while espeak-ng runs, so other threads are not held up. Two threads
        // may then work out the same text; both store the same answer.
        std::lock_guard lock(mutex_);
        const auto it = englishPhonemes_.find(text);
        if (it != englishPhonemes_.end())
            return it->second;
    }
    const std::string scratch = Scratch(options_.cacheDir, "ph.txt");
    std::string phonemes = Capture({"espeak-ng", "-v", "en-us", "-q", "-x", text}, scratch);
    fs::remove(scratch);
    // espeak-ng puts clauses on separate lines; a blank keeps the words apart and the text on one
    // line.
    std::replace(phonemes.begin(), phonemes.end(), '\n', ' ');
    std::lock_guard lock(mutex_);
    englishPhonemes_[text] = phonemes;
    return phonemes;
}

// A voice has a phoneme when it says "m a <phoneme> m" to the end: espeak-ng stops a word at a phoneme
// that its sound set lacks.
bool Corpus::KnowsPhoneme(const std::string& voice, const std::string& phoneme) {
    const std::string key = voice + " " + phoneme;
    {
        std::lock_guard lock(mutex_);
        const auto it = knownPhonemes_.find(key);
        if (it != knownPhonemes_.end())
            return it->second;
    }
    const std::string scratch = Scratch(options_.cacheDir, "probe.txt");
    std::string said = Capture({"espeak-ng", "-v", voice, "-q", "-x", "[[m'a" + phoneme + "m]]"}, scratch);
    fs::remove(scratch);
    // Stress marks are removed before the check, but the colon stays as part of the sound.
    std::erase_if(said, [](char c) { return IsMark(c) && c != ':'; });
    // For "T" a full answer is "maTm", which ends in m. A voice that stops at the sound says "ma"
    // and fails. The length test rules out an answer that is just the first m.
    const bool known = said.size() > 2 && said.back() == 'm';
    std::lock_guard lock(mutex_);
    knownPhonemes_[key] = known;
    return known;
}

// Rewrites English phonemes with sounds the voice has, from left to right. For a voice with "t"
// but no "T", the "T" becomes "t", while sounds it knows and the stress marks stay.
std::string Corpus::AccentPhonemes(const std::string& voice, const std::string& english) {
    std::string result;
    for (std::size_t at = 0; at < english.size();) {
        if (IsMark(english[at]) && english[at] != ':') {
            result += english[at++];
            continue;
        }
        const PhonemeRule* rule = nullptr;
        for (const auto& candidate : PhonemeRules())
            if (english.compare(at, candidate.name.size(), candidate.name) == 0) {
                rule = &candidate;
                break;
            }
        // No rule covers this character, so it is passed on unchanged.
        if (rule == nullptr) {
            result += english[at++];
            continue;
        }
        at += rule->name.size();
        if (KnowsPhoneme(voice, rule->name)) {
            result += rule->name;
            continue;
        }
        for (const auto& standIn : rule->standIns)
            if (KnowsPhoneme(voice, standIn)) {
                result += standIn;
                break;
            }
    }
    return result;
}

// Returns the talker's audio for the text, running espeak-ng and sox the first time and reading
// the cached file afterwards.
std::vector<float> Corpus::Utterance(const Speaker& speaker, const std::string& text) {
    std::string name = speaker.Name();
    // Makes the name usable as one folder: the slashes in "en-us+f2/150wpm/p50" would otherwise
    // create subfolders, and it becomes "en_us_f2_150wpm_p50".
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    const fs::path dir = options_.cacheDir / "talk" / name;
    const fs::path raw = dir / (std::to_string(Fnv(text)) + ".raw");
    // An existing file is taken as it is. After a change to the phoneme rules or the raw format
    // the talk folder has to be cleared for it to take effect.
    if (!fs::exists(raw)) {
        fs::create_directories(dir);
        const std::string wav = Scratch(dir, "say.wav"), part = Scratch(dir, "say.raw");
        // espeak-ng reads text inside double square brackets as phonemes, so the accented voice
        // does not apply its own spelling rules to English words.
        const std::string said =
            speaker.accented ? "[[" + AccentPhonemes(speaker.voice, EnglishPhonemes(text)) + "]]" : text;
        if (!RunProgram({"espeak-ng", "-v", speaker.voice + "+" + speaker.variant, "-s",
                         std::to_string(speaker.wordsPerMinute), "-p", std::to_string(speaker.pitch), "-w",
                         wav, said}))
            throw std::runtime_error("espeak-ng cannot say \"" + text + "\" as " + speaker.Name());
        std::vector<std::string> args = {"sox", "-D", wav};
        args.insert(args.end(), kRawFormat.begin(), kRawFormat.end());
        args.push_back(part);
        if (!RunProgram(args))
            throw std::runtime_error("sox cannot convert " + wav);
        fs::remove(wav);
        // The file gets its final name once it is complete. The rename stays within one folder, so
        // another thread or process sees either no file or a whole one.
        fs::rename(part, raw);
    }
    return speechtest::ReadPcm16(raw);
}

// Adds up three talkers, each brought to a level of 1. Build can therefore pass 1.0 as the level,
// which puts each single talker, not their sum, at the room's distance below the speech.
std::vector<float> Corpus::Babble(const Speaker& speaker, VoiceSet set, std::size_t length) {
    std::vector<float> babble(length, 0.0f);
    const auto& sentences = SplitOf(set).sentences;
    int n = 0;
    for (const auto& talker : BabbleTalkers(set, speaker, 3)) {
        std::vector<float> voice;
        // The talkers begin at sentences 0, 5 and 10, so they do not say the same thing together;
        // the index wraps round at the end of the list.
        for (std::size_t k = std::size_t(n++) * 5; voice.size() < length; ++k) {
            const std::vector<float> said = Utterance(talker, sentences[k % sentences.size()]);
            voice.insert(voice.end(), said.begin(), said.end());
            // A fifth of a second between sentences. It also makes voice grow on each pass, so the
            // loop ends even if an utterance were empty.
            voice.insert(voice.end(), kRate / 5, 0.0f);
        }
        const double rms = SpeechRms(voice);
        for (std::size_t i = 0; i < length && rms > 0.0; ++i)
            babble[i] += float(voice[i] / rms);
    }
    return babble;
}

// Puts the phrases one after another and then treats the whole stream as one recording. The steps
// keep the number of samples, so positions noted for the phrases in the plain speech hold for the
// finished stream.
speechtest::Stream Corpus::Build(const Speaker& speaker, const std::vector<speechtest::Phrase>& phrases,
                                 const Room& room, VoiceSet set) {
    speechtest::Stream stream;
    stream.voice = {speaker.Name(), speaker.wordsPerMinute};
    stream.rate = kRate;
    std::vector<float>& speech = stream.samples;
    speech.assign(std::size_t(kLeadSeconds * kRate), 0.0f);
    for (const auto& phrase : phrases)
        speechtest::AppendUtterance(stream, Utterance(speaker, phrase.spoken), phrase.expected,
                                    std::size_t(kPauseSeconds * kRate));
    // Measured before any effect, so the room's dB figures relate to the talker alone and not to
    // echo or noise.
    const double speechRms = SpeechRms(speech);
    const fs::path scratch = options_.cacheDir;
    // The echo is put on the speech first; the talkers and the noise mixed in later do not get it.
    std::vector<float> mix =
        room.reverb > 0 ? Sox(speech, {"reverb", std::to_string(room.reverb), "50", "80"}, scratch) : speech;
    if (room.babbleDb > 0)
        MixBelow(mix, Babble(speaker, set, mix.size()), speechRms, room.babbleDb, 1.0);
    if (!room.noise.empty()) {
        const std::vector<float> noise = Noise(room.noise, mix.size(), scratch);
        MixBelow(mix, noise, speechRms, room.noiseDb, Rms(noise));
    }
    if (room.headset)
        mix = Sox(mix, {"sinc", "300-3400"}, scratch);
    double gain = std::pow(10.0, room.gainDb / 20.0);
    // Replaces the gain from gainDb by one that lifts the loudest sample to 0.97: a peak of 0.25
    // gives 3.88. A silent stream keeps a gain of 1 and avoids dividing by zero.
    if (room.normalise) {
        float peak = 0.0f;
        for (float s : mix)
            peak = std::max(peak, std::fabs(s));
        gain = peak > 0.0f ? 0.97 / peak : 1.0;
    }
    // Mixing can push samples past full scale, so they are limited here.
    for (float& s : mix)
        s = std::clamp(float(s * gain), -0.999f, 0.999f);
    stream.samples = std::move(mix);
    return stream;
}

} // namespace speecheval
