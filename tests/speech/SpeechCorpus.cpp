/*
 * Makes spoken test audio with espeak-ng and sox, plays it to a recognizer and measures the
 * answers. Speak builds a Stream whose samples and segments grow together, Feed notes how many
 * samples had gone in when each answer came, and Score and CountCommands use that position to find
 * the utterance it belongs to. All positions are sample counts from the start of the stream, so
 * they are comparable only within one stream. SharedCorpus builds the streams once and keeps them
 * for the rest of the process.
 */
#include "SpeechCorpus.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <future>
#include <stdexcept>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace speechtest {

namespace fs = std::filesystem;

namespace {

// Silence after each utterance. An answer that comes during it still counts for the utterance
// before, so this is also the time the recognizer has to finish a phrase before its answer would
// be credited to the next one.
constexpr double kPauseSeconds = 1.0;
constexpr float kAudible = 0.01f; // 1 % of full scale

// Speaks one text and returns its samples at the wanted rate. The index keeps file names apart
// within a folder, but streams made at the same time reuse the same indexes and so need a folder
// each.
std::vector<float> SpeakOne(const Voice& voice, const std::string& text, const fs::path& dir, int index,
                            int rate) {
    const fs::path wav = dir / ("u" + std::to_string(index) + ".wav");
    const fs::path raw = dir / ("u" + std::to_string(index) + ".raw");
    if (!RunProgram({"espeak-ng", "-v", voice.name, "-s", std::to_string(voice.wordsPerMinute), "-w",
                     wav.string(), text}))
        throw std::runtime_error("espeak-ng failed to say \"" + text + "\" (is espeak-ng installed?)");
    // -D: no dither, so the same text always gives the same samples.
    if (!RunProgram({"sox", "-D", wav.string(), "-t", "raw", "-r", std::to_string(rate), "-c", "1", "-b",
                     "16", "-e", "signed-integer", "-L", raw.string()}))
        throw std::runtime_error("sox failed to convert \"" + text + "\" (is sox installed?)");
    // RunProgram waits for the program to exit, so sox has finished writing the file by now.
    return ReadPcm16(raw);
}

// The sentences are counted by CountCommands, which does not look at the expected text, so it
// stays empty.
std::vector<Phrase> AsPhrases(const std::vector<std::string>& texts) {
    std::vector<Phrase> phrases;
    for (const auto& text : texts)
        phrases.push_back({text, ""});
    return phrases;
}

} // namespace

// Starts the program and blocks until it ends. The first argument is the program name, so the list
// must not be empty. A program that cannot be started, ends by a signal or exits with another code
// than 0 gives false.
bool RunProgram(const std::vector<std::string>& args, const fs::path& out) {
    std::vector<char*> argv;
    // The pointers borrow the strings in args, which outlive the call. The cast only satisfies the
    // parameter type of posix_spawnp, which does not write to the strings.
    for (const auto& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    // The argument array must end with a null pointer, as that is how its length is found.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // Searches PATH for the program. Failure is reported through the return value, not through
    // errno.
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return false;
    // The exit code has a meaning only after a normal exit, so WIFEXITED has to be tested first.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A file that cannot be opened reads as zero bytes and gives an empty vector, not an error.
std::vector<float> ReadPcm16(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The division rounds down, so an odd last byte is dropped and the loop cannot read past the
    // end.
    std::vector<float> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Each byte goes through uint8_t first because char may be signed, and a negative low byte
        // would otherwise overwrite the high one. Example: bytes 00 80 make 0x8000, which is
        // -32768 as int16_t and -1.0 after the division; the largest value, 32767, stays just
        // below 1.
        const auto value = std::int16_t(std::uint16_t(std::uint8_t(bytes[2 * i])) |
                                        std::uint16_t(std::uint8_t(bytes[2 * i + 1])) << 8);
        samples[i] = float(value) / 32768.0f;
    }
    return samples;
}

void AppendUtterance(Stream& stream, const std::vector<float>& audio, const std::string& expected,
                     std::size_t pause) {
    // One past the last audible sample. It stays 0 for audio that is silent throughout, and the
    // segment then ends where it starts.
    std::size_t last = 0;
    for (std::size_t k = 0; k < audio.size(); ++k)
        if (std::fabs(audio[k]) >= kAudible)
            last = k + 1;
    // Must come before the inserts, because the current length of the samples is the start of this
    // segment.
    stream.segments.push_back({stream.samples.size(), stream.samples.size() + last, expected});
    stream.samples.insert(stream.samples.end(), audio.begin(), audio.end());
    stream.samples.insert(stream.samples.end(), pause, 0.0f);
}

// The expected text differs from the spoken one where the recognizer is to answer in another
// spelling, such as "gym" as "jim". Score compares the table rows of the expected text, so a new
// entry needs an expected text that CommandRows recognizes.
const std::vector<Phrase>& CommandPhrases() {
    static const std::vector<Phrase> phrases = {
        {"fireball", "fireball"},
        {"farewell", "farewell"},
        {"fly low", "fly low"},
        {"fire marvel", "fire marvel"},
        {"fire her bow", "fire her bow"},
        {"fire bow", "fire bow"},
        {"ha bow", "ha bow"},
        {"federal", "federal"},
        {"flash", "flash"},
        {"flush", "flush"},
        {"crash", "crash"},
        {"hush", "hush"},
        {"lush", "lush"},
        {"shield", "shield"},
        {"field", "field"},
        {"she'll", "she\u2019ll"},
        {"she'd", "she\u2019d"},
        {"switch", "switch"},
        {"fletch", "fletch"},
        {"sure which", "sure which"},
        {"black hole", "black hole"},
        {"blackhole", "black hole"},
        {"black on", "black on"},
        {"block on", "block on"},
        {"black call", "black call"},
        {"flame ball", "flame ball"},
        {"flameball", "flame ball"},
        {"flamborough", "flamborough"},
        {"pinball", "pinball"},
        {"better", "better"},
        {"healing", "healing"},
        {"beam", "beam"},
        {"launch", "launch"},
        {"lunch", "lunch"},
        {"flamethrower", "flamethrower"},
        {"flamethrough", "flame through"},
        {"flamethrow", "flame throw"},
        {"flame through", "flame through"},
        {"flame throw", "flame throw"},
        {"faster", "faster"},
        {"paint", "paint"},
        {"faint", "faint"},
        {"paid", "paid"},
        {"whoa", "whoa"},
        {"mask", "mask"},
        {"musk", "musk"},
        {"jump", "jump"},
        {"jim", "jim"},
        {"yum", "yum"},
        {"gym", "jim"},
        {"trump", "trump"},
        {"book", "book"},
    };
    return phrases;
}

// None of these contains a phrase from the table in CommandRows. CountCommands is stricter still
// and counts any non-empty answer to them.
const std::vector<std::string>& OrdinarySentences() {
    static const std::vector<std::string> sentences = {
        "the weather is nice today and we will go for a walk in the park",
        "please pass me the salt and the pepper",
        "my brother works at the train station downtown",
        "we watched a movie together last night",
        "can you tell me what time it is",
        "the children are playing in the garden",
        "she bought a new dress for the party",
        "i need to buy some milk and bread",
        "the meeting starts at nine in the morning",
        "our neighbors have a very friendly dog",
        "he reads the newspaper every sunday",
        "it has been raining all week",
        "the restaurant around the corner serves good pizza",
        "do you know where the nearest bank is",
        "they are moving to a new city next year",
        "my sister plays the piano beautifully",
        "the coffee is too hot to drink",
        "we should leave early to avoid the traffic",
        "the library closes at six o'clock",
        "thank you very much for your help",
    };
    return sentences;
}

// Each entry becomes one stream of all command phrases in SharedCorpus, so every voice added here
// costs a full round of speech synthesis and one more thread.
const std::vector<Voice>& AccuracyVoices() {
    static const std::vector<Voice> voices = {{"en-us", 130},    {"en-us", 180},    {"en-us+f2", 130},
                                              {"en-us+f2", 180}, {"en-us+m1", 130}, {"en-us+m1", 180}};
    return voices;
}

const std::vector<Voice>& RejectionVoices() {
    static const std::vector<Voice> voices = {{"en-us", 160}, {"en-us+f2", 160}, {"en-us+m1", 160}};
    return voices;
}

// Speaks the texts one after another and leaves the intermediate files in workDir, which the
// caller has to remove.
Stream Speak(const Voice& voice, const std::vector<Phrase>& texts, const fs::path& workDir, int rate) {
    fs::create_directories(workDir);
    Stream stream{voice, rate, {}, {}};
    // The pause in samples: 1.0 s at 16000 Hz is 16000.
    const auto pause = std::size_t(kPauseSeconds * rate);
    // Half a pause of silence comes first, so at 16000 Hz the first segment starts at sample 8000
    // and an answer before that belongs to no utterance.
    stream.samples.assign(pause / 2, 0.0f);
    for (std::size_t i = 0; i < texts.size(); ++i)
        AppendUtterance(stream, SpeakOne(voice, texts[i].spoken, workDir, int(i), rate), texts[i].expected,
                        pause);
    return stream;
}

TempFolder::TempFolder() {
    // mkdtemp replaces the six X characters in place, so it needs a writable string, and the real
    // folder name is known only after the call.
    std::string pattern = (fs::temp_directory_path() / "vocantis-speech-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

// The overload with an error code is used because an exception leaving a destructor would end the
// program; a failed removal is ignored.
TempFolder::~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

// The static is initialized by the first caller while others wait. If making the streams throws,
// it stays uninitialized and the next call tries again.
const Corpus& SharedCorpus() {
    static const Corpus corpus = [] {
        // Declared before the futures so that it is destroyed after them: the folder must exist
        // until each task has finished with its files.
        const TempFolder folder;
        const fs::path& root = folder.Path();
        std::vector<std::future<Stream>> commands, sentences;
        // Numbers the work folders across both loops, so no two tasks share one. It is read and
        // raised on this thread only.
        int n = 0;
        // std::async copies the arguments, so the tasks do not depend on the loop variable. The
        // rate is passed explicitly because default arguments do not apply when a function is
        // called through a pointer.
        for (const auto& voice : AccuracyVoices())
            commands.push_back(std::async(std::launch::async, Speak, voice, CommandPhrases(),
                                          root / std::to_string(n++), kRate));
        for (const auto& voice : RejectionVoices())
            sentences.push_back(std::async(std::launch::async, Speak, voice, AsPhrases(OrdinarySentences()),
                                           root / std::to_string(n++), kRate));
        Corpus made;
        std::exception_ptr failure;
        for (auto* list : {&commands, &sentences})
            for (auto& future : *list) {
                // get() is called on every future even after a failure, so all tasks are waited
                // for. If several fail, the last exception caught is the one thrown on.
                try {
                    (list == &commands ? made.commands : made.sentences).push_back(future.get());
                } catch (...) {
                    failure = std::current_exception();
                }
            }
        if (failure)
            std::rethrow_exception(failure);
        return made;
    }();
    return corpus;
}

// A tenth of a second of samples, which is 1600 at 16000 Hz.
std::vector<Heard> Feed(Kavrin::SpeechRecognizer& recognizer, const Stream& stream) {
    return Feed(recognizer, stream, std::size_t(stream.rate / 10));
}

// The chunk size must be above 0, or the loop would not advance. Nothing is asked of the
// recognizer after the last chunk, so the final text of the last utterance has to come during the
// silence that ends the stream.
std::vector<Heard> Feed(Kavrin::SpeechRecognizer& recognizer, const Stream& stream, std::size_t chunk) {
    std::vector<Heard> heard;
    for (std::size_t at = 0; at < stream.samples.size(); at += chunk) {
        // The last chunk may be shorter: 4000 samples in chunks of 1600 are fed as 1600, 1600 and
        // 800.
        const std::size_t count = std::min(chunk, stream.samples.size() - at);
        // A result other than 0 means the utterance has ended, and that decides whether the final
        // or the partial text is read.
        if (recognizer.AppendAudioData(std::span<const float>(stream.samples.data() + at, count)) != 0) {
            const auto text = recognizer.GetResult().text;
            if (text && !text->empty())
                heard.push_back({at + count, *text, true});
        } else {
            const auto partial = recognizer.GetPartialResult().partial;
            if (partial && !partial->empty())
                heard.push_back({at + count, *partial, false});
        }
    }
    return heard;
}

// Relies on segments being in order of their start, as AppendUtterance adds them. The comparison
// is strict because position is a count: with a start of 8000 and 8000 samples fed, none of that
// utterance has been heard yet.
int SegmentAt(const Stream& stream, std::size_t position) {
    int found = -1;
    for (std::size_t i = 0; i < stream.segments.size(); ++i)
        if (stream.segments[i].start < position)
            found = int(i);
    return found;
}

Figures Score(const Stream& stream, const std::vector<Heard>& heard) {
    Figures figures;
    figures.phrases = int(stream.segments.size());
    // The first final answer for each phrase, as a pointer into heard; null if there was none.
    std::vector<const Heard*> first(stream.segments.size(), nullptr);
    std::vector<std::vector<const Heard*>> partials(stream.segments.size());
    for (const auto& answer : heard) {
        const int index = SegmentAt(stream, answer.position);
        // Answers after a phrase's first final text are dropped. A phrase that comes back in two
        // final pieces is thus judged by the first piece alone.
        if (index < 0 || first[index] != nullptr)
            continue;
        if (answer.final)
            first[index] = &answer;
        else
            partials[index].push_back(&answer);
    }
    double latencySum = 0.0, leadSum = 0.0;
    int latencyCount = 0;
    for (std::size_t i = 0; i < stream.segments.size(); ++i) {
        const Segment& segment = stream.segments[i];
        const std::vector<int> rows = CommandRows(segment.expected);
        if (first[i] != nullptr) {
            // The positions are unsigned, so the inner min keeps the difference from wrapping when
            // the final text came before the speech ended; such a latency counts as 0. Example:
            // speech ending at 20000 and an answer at 27200 give 7200 samples, or 450 ms at 16000
            // Hz.
            const double latency =
                double(first[i]->position - std::min(first[i]->position, segment.speechEnd)) * 1000.0 /
                stream.rate;
            figures.worstLatencyMs = std::max(figures.worstLatencyMs, latency);
            latencySum += latency;
            ++latencyCount;
        }
        if (first[i] != nullptr && first[i]->text == segment.expected)
            ++figures.exact;
        // Right means the same rows, not the same spelling: "lunch" for "launch" passes, as both
        // give row 10.
        const bool finalRight = first[i] != nullptr && CommandRows(first[i]->text) == rows;
        if (finalRight) {
            ++figures.right;
        } else {
            figures.mistakes.push_back(segment.expected + " -> " + (first[i] ? first[i]->text : "(nothing)"));
        }
        figures.partialTexts += int(partials[i].size());
        const Heard* firstRightPartial = nullptr;
        // Stays true for a phrase without partial texts, so a right final text is then enough for
        // rightWithPartials.
        bool partialsRight = true;
        for (const Heard* partial : partials[i]) {
            // A partial text that sets off no row counts as wrong too: "black" on the way to
            // "black hole" gives no rows where row 5 is expected.
            if (CommandRows(partial->text) != rows) {
                partialsRight = false;
                figures.mistakes.push_back(segment.expected + " -> partial " + partial->text);
            } else if (firstRightPartial == nullptr) {
                firstRightPartial = partial;
            }
        }
        if (finalRight && partialsRight)
            ++figures.rightWithPartials;
        // The lead is taken even if the final text is wrong, but it needs both answers. It cannot
        // be negative, since partial texts are collected only until the first final one.
        if (firstRightPartial != nullptr && first[i] != nullptr) {
            const double lead =
                double(first[i]->position - firstRightPartial->position) * 1000.0 / stream.rate;
            // The first lead replaces the initial 0; a plain minimum would stay at 0 for good.
            figures.worstPartialLeadMs =
                figures.partialFirst == 0 ? lead : std::min(figures.worstPartialLeadMs, lead);
            leadSum += lead;
            ++figures.partialFirst;
        }
    }
    // Phrases without a final text are left out of the mean, and with no latencies at all it is 0.
    figures.meanLatencyMs = latencyCount ? latencySum / latencyCount : 0.0;
    figures.meanPartialLeadMs = figures.partialFirst ? leadSum / figures.partialFirst : 0.0;
    return figures;
}

// Returns the rows in table order, each at most once, so that two results can be compared
// directly. One text may hit several: "shield" gives 3 and 14.
std::vector<int> CommandRows(const std::string& text) {
    struct Row {
        int number;
        bool perWord;
        std::vector<std::string> phrases;
    };
    static const std::vector<Row> rows = {
        {1,
         false,
         {"fireball", "farewell", "fly low", "fire marvel", "fire her bow", "fire bow", "ha bow", "federal"}},
        {2, false, {"flash", "flush", "crash", "hush", "lush"}},
        {3, false, {"shield", "field", "she\u2019ll", "she\u2019d"}},
        {4, false, {"switch", "fletch", "sure which"}},
        {5, false, {"black hole", "blackhole", "black on", "block on", "black call"}},
        {6, false, {"flame ball", "flameball", "flamborough", "pinball"}},
        {7, false, {"better"}},
        {8, false, {"healing"}},
        {9, false, {"beam"}},
        {10, false, {"launch", "lunch"}},
        {11, false, {"flamethrough", "flamethrow", "flame through", "flame throw"}},
        {12, false, {"faster"}},
        {13, true, {"paint", "faint", "paid", "whoa"}},
        {14, true, {"shield", "field", "she\u2019ll", "she\u2019d"}},
        {15, true, {"mask", "musk"}},
        {16, true, {"jump", "jim", "yum", "gym", "trump"}},
        {0, false, {"book"}},
    };
    std::vector<std::string> words;
    // Two blanks in a row, or one at the end, give an empty word, and so does an empty text. An
    // empty word matches nothing, because no phrase in the table is empty.
    for (std::size_t at = 0;;) {
        const auto blank = text.find(' ', at);
        words.push_back(text.substr(at, blank == std::string::npos ? std::string::npos : blank - at));
        if (blank == std::string::npos)
            break;
        at = blank + 1;
    }
    // Looks for the phrase anywhere in the text, even inside a longer word: "flamethrower"
    // contains "flamethrow" and sets off row 11.
    auto holds = [](const std::string& where, const std::vector<std::string>& phrases) {
        for (const auto& phrase : phrases)
            if (where.find(phrase) != std::string::npos)
                return true;
        return false;
    };
    std::vector<int> hit;
    for (const auto& row : rows) {
        bool matched = !row.perWord && holds(text, row.phrases);
        for (const auto& word : words)
            matched = matched || (row.perWord && holds(word, row.phrases));
        if (matched)
            hit.push_back(row.number);
    }
    return hit;
}

Rejection CountCommands(const Stream& stream, const std::vector<Heard>& heard) {
    // Flags and not counters, so a sentence with several answers is counted once.
    std::vector<bool> any(stream.segments.size(), false), byPartial(stream.segments.size(), false);
    for (const auto& answer : heard) {
        const int index = SegmentAt(stream, answer.position);
        if (index < 0)
            continue;
        any[index] = true;
        if (!answer.final)
            byPartial[index] = true;
    }
    return {int(stream.segments.size()), int(std::count(any.begin(), any.end(), true)),
            int(std::count(byPartial.begin(), byPartial.end(), true))};
}

fs::path ModelFolder() {
    // The model is found in the source tree, while the two libraries below come from the build
    // tree.
    return fs::path(VOCANTIS_SOURCE_DIR) / "assets/Kavrin/model/english_small";
}
std::string EngineLibrary() {
    return std::string(VOCANTIS_BINARY_DIR) + "/lib/libvocantis-speech.so";
}
std::string VoskLibraryPath() {
    return std::string(VOCANTIS_BINARY_DIR) + "/lib/libvosk.so";
}

} // namespace speechtest
