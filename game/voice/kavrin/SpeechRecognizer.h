#pragma once
// The binding between the game and a speech engine that speaks the Vosk C interface: it owns one model
// and one recognizer of that engine, turns float samples into 16-bit PCM and reads the engine's JSON
// answers into records. Not for use by two threads at once: the game's recognizer driver creates, inits
// and disposes it on the main thread and feeds it from its worker while no other thread touches it.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "game/voice/kavrin/PartialResult.h"
#include "game/voice/kavrin/Result.h"

namespace engine {
class Log;
}

namespace Kavrin {

class VoskLibrary;
enum class VoskFunction;

class SpeechRecognizer {
public:
    // The game's own engine; a setting may name another library, such as the real "libvosk.so".
    static constexpr const char* kLibraryName = "libvocantis-speech.so";

    // `log` (may be null) receives the binding's errors; `library` is a file name or a path.
    explicit SpeechRecognizer(engine::Log* log = nullptr, std::string library = kLibraryName);
    virtual ~SpeechRecognizer();
    SpeechRecognizer(const SpeechRecognizer&) = delete;
    SpeechRecognizer& operator=(const SpeechRecognizer&) = delete;

    // Sample rate in Hz with which the recognizer is made.
    float Frequency = 16000.0f;

    // Makes the model from the folder and a recognizer at Frequency. False (both handles 0) when either
    // cannot be made or the library cannot be loaded.
    bool Init(const std::string& modelPath);
    // Hands the samples to the recognizer as 16-bit PCM and returns its answer: non-zero when an
    // utterance ended. Throws std::overflow_error for a sample out of range (nothing is handed over).
    int AppendAudioData(std::span<const float> samples);
    Result GetResult();
    PartialResult GetPartialResult();
    // Frees the model, then the recognizer; a second call does nothing.
    virtual void Dispose();

    void* ModelHandle() const { return _model; }
    void* RecognizerHandle() const { return _recognizer; }
    const std::string& LibraryName() const { return library_; }

    // One sample: times 32767 in single precision, rounded half to even; throws std::overflow_error
    // outside -32768..32767.
    static std::int16_t ConvertSample(float sample);
    // The PCM buffer: 2 bytes per sample, little-endian, in input order.
    static std::vector<std::uint8_t> ToPcm(std::span<const float> samples);

private:
    VoskLibrary* Library();
    void* Function(VoskFunction which);
    void RequireRecognizer() const;

    engine::Log* log_;
    std::string library_;
    void* _model = nullptr;
    void* _recognizer = nullptr;
};

} // namespace Kavrin
