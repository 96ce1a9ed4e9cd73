#pragma once
// What the speech tests and the speech benchmark say to the recognizer: every command phrase of the
// voice command table (spoken by espeak-ng, in several voices and speeds) and ordinary sentences that
// must not come back as commands. The audio is made at run time, 16 kHz mono, and fed to the binding in
// 100 ms chunks, the way the game's recognizer worker feeds it.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "game/voice/kavrin/SpeechRecognizer.h"

namespace speechtest {

constexpr int kRate = 16000;

struct Phrase {
    std::string spoken;   // what espeak-ng is told to say
    std::string expected; // the final text that counts as right
};

struct Voice {
    std::string name; // espeak-ng voice
    int wordsPerMinute;
};

// Every phrase of the command table and "book". A spelling that sounds like another one is expected
// back in the spelling the engine's phrase list keeps ("blackhole" as "black hole").
const std::vector<Phrase>& CommandPhrases();
const std::vector<std::string>& OrdinarySentences();
const std::vector<Voice>& AccuracyVoices();  // three voices at two speeds
const std::vector<Voice>& RejectionVoices(); // three voices

struct Segment {
    std::size_t start = 0;     // first sample of the utterance's audio
    std::size_t speechEnd = 0; // just after its last clearly audible sample
    std::string expected;
};

struct Stream {
    Voice voice;
    int rate = kRate;
    std::vector<float> samples; // mono, -1..1
    std::vector<Segment> segments;
};

// Runs a program (no shell) with its standard output written to `out` and its errors discarded; true
// when it exits with 0.
bool RunProgram(const std::vector<std::string>& args, const std::filesystem::path& out = "/dev/null");
// A file of 16-bit little-endian mono samples, as -1..1.
std::vector<float> ReadPcm16(const std::filesystem::path& file);
// Adds one utterance and `pause` samples of silence after it. The segment ends just after the audio's last
// sample of at least 1 % of full scale.
void AppendUtterance(Stream& stream, const std::vector<float>& audio, const std::string& expected,
                     std::size_t pause);

// Speaks each text in turn with a pause after it, at `rate` Hz. Throws std::runtime_error when espeak-ng
// or sox fails.
Stream Speak(const Voice& voice, const std::vector<Phrase>& texts, const std::filesystem::path& workDir,
             int rate = kRate);
// A fresh folder under the system's temporary folder, removed with the object.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The accuracy streams (every command phrase, per voice and speed) and the rejection streams (every
// sentence, per voice), made once per process in parallel.
struct Corpus {
    std::vector<Stream> commands;
    std::vector<Stream> sentences;
};
const Corpus& SharedCorpus();

struct Heard {
    std::size_t position; // samples fed when the answer came
    std::string text;
    bool final;
};

// Feeds the stream in 100 ms chunks (at the stream's rate): after a chunk that ends an utterance the final
// text is read, otherwise the partial text. Non-empty texts are kept.
std::vector<Heard> Feed(Kavrin::SpeechRecognizer& recognizer, const Stream& stream);
// The same in chunks of `chunk` samples (the game feeds one chunk a frame).
std::vector<Heard> Feed(Kavrin::SpeechRecognizer& recognizer, const Stream& stream, std::size_t chunk);
// The utterance an answer at `position` belongs to: the last one whose audio had started by then; -1
// before the first.
int SegmentAt(const Stream& stream, std::size_t position);

// The rows of the voice command table (1 to 16; 0 for the spell book) that a final text sets off, by the
// table's own matching: rows 1 to 12 on the whole text, 13 to 16 on each word, the book anywhere.
std::vector<int> CommandRows(const std::string& text);

struct Figures {
    int phrases = 0;
    int right = 0;               // phrases whose final text sets off the same table rows as the phrase
    int exact = 0;               // phrases whose final text is spelled as expected
    double worstLatencyMs = 0.0; // audio from the end of a phrase to its final text
    double meanLatencyMs = 0.0;
    // The game acts on partial texts too. A partial text is right when it sets off the phrase's rows.
    int rightWithPartials = 0;      // phrases whose final text is right and whose partial texts are all right
    int partialFirst = 0;           // phrases whose right command came as a partial text before the final one
    int partialTexts = 0;           // non-empty partial texts before the phrases' final texts
    double meanPartialLeadMs = 0.0; // audio from the first right partial text to the final text
    double worstPartialLeadMs = 0.0; // the smallest lead
    std::vector<std::string> mistakes;
};
// Matches each answer to the phrase being spoken or just spoken when it came.
Figures Score(const Stream& stream, const std::vector<Heard>& heard);

struct Rejection {
    int sentences = 0;
    int asCommands = 0; // sentences that got any non-empty text, partial or final
    int byPartial = 0;  // sentences that got a non-empty partial text
};
// Which of the stream's utterances came back as something the game would act on.
Rejection CountCommands(const Stream& stream, const std::vector<Heard>& heard);

std::filesystem::path ModelFolder();
std::string EngineLibrary();   // path of the game's own engine in this build
std::string VoskLibraryPath(); // path of the real Vosk library in this build (may not exist)

} // namespace speechtest
