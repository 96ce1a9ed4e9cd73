// speech_eval: how well the game's own speech engine hears voices it was never tuned on. It speaks every
// command phrase and a set of ordinary sentences with espeak-ng talkers (every voice and variant, English
// and accented, at several speeds and pitches), puts them in plain and hard rooms with sox, feeds the
// streams to the engine through the game's binding in 1/60 s chunks, as the game does once a frame, and
// prints a table: the command the player meant (the command table rows the final text sets off), the
// sentences that set off any row, and the time from the end of a phrase to its final text.
//
//   speech_eval [--set held-out|tune] [--model DIR] [--library PATH] [--jobs N] [--cache DIR]
//               [--seed N] [--english N] [--accent N] [--rooms N] [--chunk SAMPLES] [--list] [--mistakes]
//               [--save DIR]
//
// The voices are split in halves by the seed (printed with --list); tuning decisions look only at
// "--set tune", the figures worth quoting come from the held-out set.

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "EvalCorpus.h"
#include "SpeechCorpus.h"
#include "engine/core/Log.h"
#include "game/voice/kavrin/SpeechRecognizer.h"

namespace {

using speecheval::Room;
using speecheval::Speaker;
using speecheval::VoiceSet;

// Filled once by ParseArguments before any thread starts and only read after that, so the workers
// share one instance without a lock. The defaults give a held-out run with one plain and one hard
// room of commands per talker.
struct Options {
    VoiceSet set = VoiceSet::HeldOut;
    std::string model = speechtest::ModelFolder().string();
    std::string library = speechtest::EngineLibrary();
    int jobs = 3;
    speecheval::CorpusOptions corpus{std::filesystem::path(VOCANTIS_BINARY_DIR) / "speech-eval-corpus"};
    // Counts the command streams only. A talker gets 2 * roomsPerSpeaker of these plus two
    // sentence streams, so the default of 1 makes 4 streams and the maximum of 6 makes 14.
    int roomsPerSpeaker = 1; // plain rooms and as many hard rooms per talker
    // Integer division drops the remainder: at 16 kHz a frame's worth is 266 samples.
    std::size_t chunk = speechtest::kRate / 60;
    bool list = false;
    bool mistakes = false;
    std::filesystem::path save; // where to write each stream's audio, when given
};

enum class Kind { Commands, Sentences };

// One stream to build, decode and score. The speaker and room are held by value, so a job depends
// on nothing but itself and can run on any worker in any order.
struct Job {
    Speaker speaker;
    Kind kind;
    Room room;
};

// A command job fills figures and latenciesMs, a sentence job fills the sentence fields. The other
// half stays at its defaults, which lets Tally::Add sum every field without asking for the kind.
struct Outcome {
    speechtest::Figures figures;
    std::vector<double> latenciesMs;
    int sentences = 0;
    int sentencesFiring = 0;
    std::vector<std::string> firing; // sentence -> text that set off a row
    bool failed = false;
};

// Starts a new recognizer for each stream, so nothing heard in one stream can influence the next
// and no two workers touch the same engine object. The log is declared first because the
// recognizer is given its address and must be destroyed before it. A failed start throws; the
// worker loop in main catches it and the run ends with an error.
std::vector<speechtest::Heard> Decode(const Options& options, const speechtest::Stream& stream) {
    engine::Log log;
    log.SetEcho(false);
    Kavrin::SpeechRecognizer recognizer(&log, options.library);
    recognizer.Frequency = float(stream.rate);
    if (!recognizer.Init(options.model))
        throw std::runtime_error("the engine cannot start with " + options.model);
    return speechtest::Feed(recognizer, stream, options.chunk);
}

// Takes one latency per phrase: the first final text whose position falls in the phrase's segment,
// whether its words are right or wrong. Partials, texts outside every segment and later finals for
// the same phrase are passed over. A phrase that never gets a final text adds no entry, so the
// mean and percentiles cover answered phrases only.
std::vector<double> Latencies(const speechtest::Stream& stream, const std::vector<speechtest::Heard>& heard) {
    std::vector<bool> done(stream.segments.size(), false);
    std::vector<double> latencies;
    for (const auto& answer : heard) {
        const int index = speechtest::SegmentAt(stream, answer.position);
        if (!answer.final || index < 0 || done[std::size_t(index)])
            continue;
        done[std::size_t(index)] = true;
        const auto end = stream.segments[std::size_t(index)].speechEnd;
        // The min turns a final text that arrives before the speech has ended into 0 ms instead of
        // a negative or wrapped difference. At 16000 samples a second, an end at 32000 and an
        // answer at 40000 give 8000 * 1000 / 16000 = 500 ms. The end is that of the clean speech,
        // so time spent in the room's echo counts as delay.
        latencies.push_back(double(answer.position - std::min(answer.position, end)) * 1000.0 / stream.rate);
    }
    return latencies;
}

// Runs one job from audio to figures. Several workers call it at once on the same corpus, so
// whatever it uses there has to stand concurrent calls. Commands are scored by what was meant,
// sentences by whether they set off anything at all.
Outcome Evaluate(const Options& options, speecheval::Corpus& corpus, const Job& job) {
    Outcome outcome;
    std::vector<speechtest::Phrase> phrases;
    if (job.kind == Kind::Commands) {
        phrases = speechtest::CommandPhrases();
    } else {
        for (const auto& sentence : corpus.SplitOf(options.set).sentences)
            phrases.push_back({sentence, ""});
    }
    // The set is passed along with the speaker because background talkers are drawn from it too; a
    // tuning run must not hear held-out voices even as babble.
    const speechtest::Stream stream = corpus.Build(job.speaker, phrases, job.room, options.set);
    if (!options.save.empty()) {
        std::filesystem::create_directories(options.save);
        std::string name =
            job.speaker.Name() + "_" + job.room.name + (job.kind == Kind::Commands ? "_c" : "_s");
        // Speaker and room names may hold characters that are awkward in a file name, so "en-gb"
        // becomes "en_gb". The cast matters because isalnum is undefined for negative char values.
        std::replace_if(
            name.begin(), name.end(), [](char c) { return !std::isalnum((unsigned char)c); }, '_');
        // The samples are written raw with no header, so whoever opens the file has to supply the
        // sample rate and the float format.
        std::ofstream out(options.save / (name + ".f32"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(stream.samples.data()),
                  std::streamsize(stream.samples.size() * sizeof(float)));
    }
    const auto heard = Decode(options, stream);
    if (job.kind == Kind::Commands) {
        outcome.figures = speechtest::Score(stream, heard);
        outcome.latenciesMs = Latencies(stream, heard);
        return outcome;
    }
    // One flag per segment, so a sentence that sets off rows in several partials and again in its
    // final text still counts once.
    std::vector<bool> fired(stream.segments.size(), false);
    for (const auto& answer : heard) {
        const int index = speechtest::SegmentAt(stream, answer.position);
        // Partials are not filtered out here, unlike in Latencies: a row set off by a passing
        // partial counts against the sentence as much as one set off by the final text.
        if (index < 0 || speechtest::CommandRows(answer.text).empty())
            continue;
        // Only the first offending text of a sentence is kept for the mistakes list. Using the
        // segment index on phrases relies on Build making one segment per phrase, in the same
        // order.
        if (!fired[std::size_t(index)])
            outcome.firing.push_back(phrases[std::size_t(index)].spoken + " -> " + answer.text +
                                     (answer.final ? "" : " (partial)"));
        fired[std::size_t(index)] = true;
    }
    outcome.sentences = int(stream.segments.size());
    outcome.sentencesFiring = int(std::count(fired.begin(), fired.end(), true));
    return outcome;
}

// Sums outcomes of one group. Raw counts and the full list of latencies are kept, and ratios are
// worked out only when printing, so a group's percentage weighs every phrase equally rather than
// averaging per-stream percentages.
struct Tally {
    int streams = 0, phrases = 0, right = 0, rightWithPartials = 0, sentences = 0, firing = 0;
    std::vector<double> latencies;
    std::map<std::string, int> mistakes;

    void Add(const Outcome& outcome) {
        ++streams;
        phrases += outcome.figures.phrases;
        right += outcome.figures.right;
        rightWithPartials += outcome.figures.rightWithPartials;
        sentences += outcome.sentences;
        firing += outcome.sentencesFiring;
        latencies.insert(latencies.end(), outcome.latenciesMs.begin(), outcome.latenciesMs.end());
        for (const auto& mistake : outcome.figures.mistakes)
            ++mistakes[mistake];
        for (const auto& fire : outcome.firing)
            ++mistakes[fire];
    }
    // Picks the element at index p * n, rounded down, from a sorted copy. With 50 latencies, p =
    // 0.95 gives 47.5, so index 47, the 48th smallest. For p = 1.0 the index would be 50, one past
    // the end; the min brings it back to 49, the worst value. An empty list gives 0.
    double Percentile(double p) const {
        if (latencies.empty())
            return 0.0;
        std::vector<double> sorted = latencies;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, std::size_t(p * double(sorted.size())))];
    }
    double Mean() const {
        double sum = 0.0;
        for (double l : latencies)
            sum += l;
        return latencies.empty() ? 0.0 : sum / double(latencies.size());
    }
};

// A group without phrases prints no line, which also keeps the divisions below from having a zero
// divisor; this happens for the accented groups after "--accent 0". Starting each product with
// 100.0 makes the arithmetic floating point: 37 right of 40 prints 92.5, where integer division
// would give 0.
void PrintCommands(const char* label, const Tally& t) {
    if (t.phrases == 0)
        return;
    std::printf(
        "  %-44s %4d phrases  right %5.1f%%  with partials %5.1f%%  final after %3.0f / %3.0f / %3.0f ms "
        "(mean / p95 / worst)\n",
        label, t.phrases, 100.0 * t.right / t.phrases, 100.0 * t.rightWithPartials / t.phrases, t.Mean(),
        t.Percentile(0.95), t.Percentile(1.0));
}

void PrintSentences(const char* label, const Tally& t) {
    if (t.sentences == 0)
        return;
    // The same rate is shown twice: 3 firing of 120 sentences prints as 2.5% and as 0.50 in 20.
    std::printf("  %-44s %4d sentences  firing a row %3d = %4.1f%% (%.2f in 20)\n", label, t.sentences,
                t.firing, 100.0 * t.firing / t.sentences, 20.0 * t.firing / t.sentences);
}

// Returns false for an unknown option or a bad set name; options may then be partly changed, and
// main exits without using them. When an option is repeated, the last one wins.
bool ParseArguments(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Every branch that takes a value tests this before stepping i onto the next argument. An
        // option such as "--model" in last place therefore matches no branch and falls through to
        // the final else, instead of reading past argv.
        const bool hasValue = i + 1 < argc;
        if (arg == "--list") {
            options.list = true;
        } else if (arg == "--mistakes") {
            options.mistakes = true;
        } else if (hasValue && arg == "--set") {
            const std::string set = argv[++i];
            if (set != "tune" && set != "held-out")
                return false;
            options.set = set == "tune" ? VoiceSet::Tune : VoiceSet::HeldOut;
        } else if (hasValue && arg == "--model") {
            options.model = argv[++i];
        } else if (hasValue && arg == "--library") {
            options.library = argv[++i];
        } else if (hasValue && arg == "--cache") {
            options.corpus.cacheDir = argv[++i];
        } else if (hasValue && arg == "--jobs") {
            // atoi yields 0 for text that is not a number, so "--jobs x" runs one worker, and
            // "--jobs 8" is cut to 3.
            options.jobs = std::clamp(std::atoi(argv[++i]), 1, 3);
        } else if (hasValue && arg == "--seed") {
            options.corpus.seed = unsigned(std::strtoul(argv[++i], nullptr, 10));
        } else if (hasValue && arg == "--english") {
            options.corpus.englishSpeakers = std::max(0, std::atoi(argv[++i]));
        } else if (hasValue && arg == "--accent") {
            options.corpus.accentSpeakers = std::max(0, std::atoi(argv[++i]));
        } else if (hasValue && arg == "--rooms") {
            options.roomsPerSpeaker = std::clamp(std::atoi(argv[++i]), 1, 6);
        } else if (hasValue && arg == "--save") {
            options.save = argv[++i];
        } else if (hasValue && arg == "--chunk") {
            // The lower bound is applied while the value is still an int; a negative number
            // converted to size_t first would become an enormous chunk.
            options.chunk = std::size_t(std::max(1, std::atoi(argv[++i])));
        } else {
            return false;
        }
    }
    return true;
}

void PrintSplit(const speecheval::Corpus& corpus, const std::vector<Speaker>& speakers, VoiceSet set) {
    const auto& split = corpus.SplitOf(set);
    auto line = [](const char* what, const std::vector<std::string>& names) {
        std::printf("%s (%zu):", what, names.size());
        for (const auto& name : names)
            std::printf(" %s", name.c_str());
        std::printf("\n");
    };
    std::printf("%s set\n", speecheval::SetName(set));
    line("English voices", split.englishVoices);
    line("accent voices", split.accentVoices);
    line("variants", split.variants);
    std::printf("talkers (%zu):\n", speakers.size());
    for (const auto& speaker : speakers)
        std::printf("  %s\n", speaker.Name().c_str());
    std::printf("sentences (%zu):\n", split.sentences.size());
    for (const auto& sentence : split.sentences)
        std::printf("  %s\n", sentence.c_str());
}

} // namespace

// Exit codes: 0 after a table or a listing, 1 when the corpus or any stream failed, 2 for bad
// arguments.
int main(int argc, char** argv) {
    Options options;
    if (!ParseArguments(argc, argv, options)) {
        std::fprintf(stderr, "usage: speech_eval [--set held-out|tune] [--model DIR] [--library PATH] "
                             "[--jobs 1-3] [--cache DIR] [--seed N] [--english N] [--accent N] [--rooms N] "
                             "[--chunk SAMPLES] [--list] [--mistakes]\n");
        return 2;
    }
    try {
        speecheval::Corpus corpus(options.corpus);
        const std::vector<Speaker> speakers = corpus.Speakers(options.set);
        if (options.list) {
            PrintSplit(corpus, speakers, options.set);
            return 0;
        }
        std::vector<Job> jobs;
        const auto& plain = speecheval::PlainRooms();
        const auto& hard = speecheval::HardRooms();
        // Rooms are dealt out in rotation so that talkers spread over all of them without running
        // every pairing. If there were four plain rooms, talker 5 with "--rooms 2" would get rooms
        // 1 and 2. Both room lists must be non-empty, as their sizes are used as divisors.
        for (std::size_t i = 0; i < speakers.size(); ++i) {
            for (int r = 0; r < options.roomsPerSpeaker; ++r) {
                jobs.push_back({speakers[i], Kind::Commands, plain[(i + std::size_t(r)) % plain.size()]});
                jobs.push_back({speakers[i], Kind::Commands, hard[(i + std::size_t(r)) % hard.size()]});
            }
            // The offset of one puts a talker's sentences in a different room from the first
            // command stream, as long as the list has more than one room. These two jobs do not
            // grow with "--rooms".
            jobs.push_back({speakers[i], Kind::Sentences, plain[(i + 1) % plain.size()]});
            jobs.push_back({speakers[i], Kind::Sentences, hard[(i + 1) % hard.size()]});
        }
        // Sized in full before the threads start and never resized, so each worker can write its
        // own element without a lock.
        std::vector<Outcome> outcomes(jobs.size());
        std::atomic<std::size_t> next{0};
        std::mutex failMutex;
        std::string failure;
        auto work = [&] {
            // The atomic increment hands every index to exactly one worker, and a worker that
            // finishes a short stream simply takes the next. The counter runs past the end by one
            // for each worker as they stop, which the comparison absorbs.
            for (std::size_t j; (j = next++) < jobs.size();) {
                try {
                    // Exceptions have to be caught inside the thread, because one leaving the
                    // thread's function would terminate the program. The worker then goes on with
                    // the remaining jobs.
                    outcomes[j] = Evaluate(options, corpus, jobs[j]);
                } catch (const std::exception& e) {
                    // The lock protects only the shared message. When several jobs fail, the last
                    // one to get here is the one reported.
                    std::lock_guard lock(failMutex);
                    failure = e.what();
                    outcomes[j].failed = true;
                }
            }
        };
        std::vector<std::thread> threads;
        for (int t = 0; t < options.jobs; ++t)
            threads.emplace_back(work);
        // Once all threads are joined, outcomes and failure can be read without locking; nothing
        // below may move above this loop.
        for (auto& thread : threads)
            thread.join();
        // A single failed stream suppresses the whole table, so figures are never printed from an
        // incomplete set of talkers.
        if (!failure.empty()) {
            std::fprintf(stderr, "speech_eval: %s\n", failure.c_str());
            return 1;
        }

        Tally plainEnglish, plainAccent, hardAll, hardEnglish, hardAccent, sentencesPlain, sentencesHard;
        std::map<std::string, Tally> byRoom;
        for (std::size_t j = 0; j < jobs.size(); ++j) {
            const Job& job = jobs[j];
            if (job.kind == Kind::Sentences) {
                (job.room.hard ? sentencesHard : sentencesPlain).Add(outcomes[j]);
                continue;
            }
            // The prefix keeps a plain and a hard room of the same name apart, and since the map
            // is ordered by key it also lists the hard rooms first.
            byRoom[(job.room.hard ? "hard: " : "plain: ") + job.room.name].Add(outcomes[j]);
            if (job.room.hard) {
                // Hard command streams are added twice, once to the total and once by accent, so
                // the "all voices" line is the sum of the two below it and not further data.
                hardAll.Add(outcomes[j]);
                (job.speaker.accented ? hardAccent : hardEnglish).Add(outcomes[j]);
            } else {
                (job.speaker.accented ? plainAccent : plainEnglish).Add(outcomes[j]);
            }
        }
        std::printf("speech_eval: %s set, %zu talkers, seed %u, %zu-sample chunks, engine %s, model %s\n",
                    speecheval::SetName(options.set), speakers.size(), options.corpus.seed, options.chunk,
                    options.library.c_str(), options.model.c_str());
        std::printf("commands (right: the final text sets off the rows of the phrase said)\n");
        PrintCommands("plain rooms, English voices", plainEnglish);
        PrintCommands("plain rooms, accented voices", plainAccent);
        PrintCommands("hard rooms, all voices", hardAll);
        PrintCommands("hard rooms, English voices", hardEnglish);
        PrintCommands("hard rooms, accented voices", hardAccent);
        std::printf("by room\n");
        for (const auto& [room, tally] : byRoom)
            PrintCommands(room.c_str(), tally);
        std::printf("ordinary sentences (any partial or final text that sets off a row)\n");
        PrintSentences("plain rooms", sentencesPlain);
        PrintSentences("hard rooms", sentencesHard);
        if (options.mistakes) {
            // Merges both kinds of job, so misheard commands and sentences that set off a row
            // appear in one list, with identical entries from different talkers counted together.
            Tally all;
            for (const auto& outcome : outcomes)
                all.Add(outcome);
            std::vector<std::pair<int, std::string>> sorted;
            for (const auto& [what, count] : all.mistakes)
                sorted.push_back({count, what});
            // Sorting through reverse iterators puts the highest count first; equal counts come
            // out in reverse alphabetical order.
            std::sort(sorted.rbegin(), sorted.rend());
            std::printf("mistakes (count, said -> heard)\n");
            for (const auto& [count, what] : sorted)
                std::printf("  %3d  %s\n", count, what.c_str());
        }
    } catch (const std::exception& e) {
        // Reached by errors on the main thread, such as a corpus that cannot be set up; failures
        // inside the workers are reported after the join instead.
        std::fprintf(stderr, "speech_eval: %s\n", e.what());
        return 1;
    }
    return 0;
}
