// bench_speech: Google Benchmark cases for the decoding cost, then the recognition figures of the game's
// own engine on every command phrase (three voices, two speeds) and on ordinary sentences, printed on
// one line at the end. Partial texts count as the game counts them: it acts on every one.
//   bench_speech [--library PATH] [--model DIR] [benchmark flags]

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include <benchmark/benchmark.h>

#include "SpeechCorpus.h"
#include "engine/core/Log.h"
#include "game/voice/kavrin/SpeechRecognizer.h"

namespace {

// These two hold the defaults until main replaces them from the command line, which happens before
// any benchmark reads them.
std::string library = speechtest::EngineLibrary();
std::string model = speechtest::ModelFolder().string();

// CPU time of the calling thread alone: waiting and other threads do not count, so the work to be
// measured has to run on this thread. 2 s and 500000000 ns give 2.5.
double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Sets the corpus sample rate before Init loads the model. On false the recognizer must not be
// fed, and the callers give up on it.
bool MakeRecognizer(Kavrin::SpeechRecognizer& recognizer) {
    recognizer.Frequency = float(speechtest::kRate);
    return recognizer.Init(model);
}

// Decoding one stream of every command phrase, 100 ms chunks. audio_s/s is seconds of audio decoded per
// second of CPU time: the speed against real time on one core.
void BM_DecodeCommandStream(benchmark::State& state) {
    // The benchmark argument picks the stream. Arguments 0 and 1 are registered below, so the
    // corpus must have at least two command streams.
    const auto& stream = speechtest::SharedCorpus().commands[std::size_t(state.range(0))];
    for (auto _ : state) {
        // Loading the model is kept out of the time, while each iteration still gets a new
        // recognizer, so nothing carries over from the previous pass.
        state.PauseTiming();
        Kavrin::SpeechRecognizer recognizer(nullptr, library);
        if (!MakeRecognizer(recognizer)) {
            state.SkipWithError("Init failed");
            return;
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(speechtest::Feed(recognizer, stream));
    }
    // This counter kind multiplies the value by the iterations and divides by the time: a 60 s
    // stream decoded 3 times in 6 s of CPU time shows 30.
    state.counters["audio_s"] = benchmark::Counter(double(stream.samples.size()) / speechtest::kRate,
                                                   benchmark::Counter::kIsIterationInvariantRate);
    state.SetLabel(stream.voice.name + " " + std::to_string(stream.voice.wordsPerMinute) + " wpm");
}
BENCHMARK(BM_DecodeCommandStream)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// Making a model and a recognizer (what the driver's Init costs).
void BM_Init(benchmark::State& state) {
    for (auto _ : state) {
        Kavrin::SpeechRecognizer recognizer(nullptr, library);
        if (!MakeRecognizer(recognizer)) {
            state.SkipWithError("Init failed");
            return;
        }
    }
}
BENCHMARK(BM_Init)->Unit(benchmark::kMillisecond);

// Sums over all streams; means and percentages are formed when the last line is printed.
// partialLeadSum adds up per phrase, latencySum per stream.
struct Totals {
    int phrases = 0, right = 0, exact = 0, rightWithPartials = 0;
    int partialFirst = 0, partialTexts = 0;
    double partialLeadSum = 0, worstPartialLeadMs = 0;
    int sentences = 0, sentencesAsCommands = 0, sentencesByPartial = 0, worstVoiceCommands = 0;
    double worstLatencyMs = 0, latencySum = 0;
    int latencyStreams = 0;
    double audioSeconds = 0, cpuSeconds = 0;
};

// Feeds each stream to its own recognizer, prints a line per stream and then the summary. Returns
// false if the engine gave nothing to measure, which main turns into the exit code.
bool Figures() {
    engine::Log log;
    Totals totals;
    const auto& corpus = speechtest::SharedCorpus();
    auto run = [&](const speechtest::Stream& stream) {
        Kavrin::SpeechRecognizer recognizer(&log, library);
        // A failed Init returns an empty result and adds no CPU time. If it fails for every
        // stream, cpuSeconds stays 0 and the check before the summary catches it.
        if (!MakeRecognizer(recognizer))
            return std::vector<speechtest::Heard>{};
        // Taken after Init, so the speed covers decoding and not loading.
        const double start = ThreadCpuSeconds();
        auto heard = speechtest::Feed(recognizer, stream);
        totals.cpuSeconds += ThreadCpuSeconds() - start;
        totals.audioSeconds += double(stream.samples.size()) / speechtest::kRate;
        return heard;
    };
    for (const auto& stream : corpus.commands) {
        const auto figures = speechtest::Score(stream, run(stream));
        totals.phrases += figures.phrases;
        totals.right += figures.right;
        totals.exact += figures.exact;
        totals.rightWithPartials += figures.rightWithPartials;
        // The worst lead is the smallest one, so it cannot start from 0. totals.partialFirst still
        // holds the earlier streams here, and 0 marks the first stream with a lead; it must be
        // added to after this test.
        if (figures.partialFirst > 0)
            totals.worstPartialLeadMs = totals.partialFirst == 0
                                            ? figures.worstPartialLeadMs
                                            : std::min(totals.worstPartialLeadMs, figures.worstPartialLeadMs);
        totals.partialFirst += figures.partialFirst;
        totals.partialTexts += figures.partialTexts;
        // Turns the mean back into a sum, so that phrases weigh equally. Means of 200 ms over 3
        // phrases and 100 ms over 1 give 700 / 4 = 175 ms, not 150.
        totals.partialLeadSum += figures.meanPartialLeadMs * figures.partialFirst;
        totals.worstLatencyMs = std::max(totals.worstLatencyMs, figures.worstLatencyMs);
        // Here each stream weighs the same, whatever its number of phrases.
        totals.latencySum += figures.meanLatencyMs;
        ++totals.latencyStreams;
        std::printf("  %-9s %3d wpm: %d/%d right command, %d/%d spelled as said, latency mean %.0f ms worst "
                    "%.0f ms, %d told first by a partial text (mean %.0f ms earlier)\n",
                    stream.voice.name.c_str(), stream.voice.wordsPerMinute, figures.right, figures.phrases,
                    figures.exact, figures.phrases, figures.meanLatencyMs, figures.worstLatencyMs,
                    figures.partialFirst, figures.meanPartialLeadMs);
        for (const auto& mistake : figures.mistakes)
            std::printf("      %s\n", mistake.c_str());
    }
    for (const auto& stream : corpus.sentences) {
        const auto rejection = speechtest::CountCommands(stream, run(stream));
        totals.sentences += rejection.sentences;
        totals.sentencesAsCommands += rejection.asCommands;
        totals.sentencesByPartial += rejection.byPartial;
        totals.worstVoiceCommands = std::max(totals.worstVoiceCommands, rejection.asCommands);
        std::printf("  %-9s %3d wpm: %d/%d sentences came back as commands (%d by a partial text)\n",
                    stream.voice.name.c_str(), stream.voice.wordsPerMinute, rejection.asCommands,
                    rejection.sentences, rejection.byPartial);
    }
    // Both values are divisors in the summary, so it is not reached when either is zero.
    if (totals.phrases == 0 || totals.cpuSeconds <= 0) {
        std::printf("speech figures: the engine could not be initialised (%s, %s)\n", library.c_str(),
                    model.c_str());
        return false;
    }
    // The speed is audio time over CPU time: 600 s of audio decoded in 12 s prints 50x.
    std::printf("speech figures: accuracy %d/%d = %.1f%% right command (%.1f%% spelled as said, %.1f%% with "
                "every partial text right) | rejection %d/%d sentences as commands counting partial texts "
                "(%d by a partial text; worst voice %d/%zu) | latency worst %.0f ms, mean %.0f ms after the "
                "phrase | partials %d/%d phrases told first by a partial text, mean %.0f ms (least %.0f ms) "
                "before the final text, %d partial texts | speed %.0fx real time on one core\n",
                totals.right, totals.phrases, 100.0 * totals.right / totals.phrases,
                100.0 * totals.exact / totals.phrases, 100.0 * totals.rightWithPartials / totals.phrases,
                totals.sentencesAsCommands, totals.sentences, totals.sentencesByPartial,
                totals.worstVoiceCommands, speechtest::OrdinarySentences().size(), totals.worstLatencyMs,
                totals.latencySum / std::max(1, totals.latencyStreams), totals.partialFirst, totals.phrases,
                totals.partialFirst ? totals.partialLeadSum / totals.partialFirst : 0.0,
                totals.worstPartialLeadMs, totals.partialTexts, totals.audioSeconds / totals.cpuSeconds);
    return true;
}

} // namespace

// The order matters: paths first, then the corpus, then the benchmarks, and the figures last so
// that they end the output. Exits with 2 for an unknown flag, and with 1 if the corpus or the
// figures fail.
int main(int argc, char** argv) {
    // Our own flags first; the rest go to Google Benchmark.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        // A flag given last without a value is kept, so Google Benchmark reports it as
        // unrecognized.
        if (std::strcmp(argv[i], "--library") == 0 && i + 1 < argc) {
            library = argv[++i];
        } else if (std::strcmp(argv[i], "--model") == 0 && i + 1 < argc) {
            model = argv[++i];
        } else {
            // Packs the remaining arguments towards the front. kept does not pass i, so no unread
            // argument is overwritten. With "--model m --x" argv[1] becomes "--x" and argc 2.
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    try {
        // Builds the corpus up front, so that an exception is reported here and not thrown out of
        // a running benchmark.
        speechtest::SharedCorpus();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_speech: %s\n", e.what());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return Figures() ? 0 : 1;
}
