/*
 * Drives a speech engine through C function pointers fetched from a shared library at run time.
 * Init makes the model and then the recognizer, AppendAudioData converts samples and feeds them,
 * and GetResult or GetPartialResult reads back the engine's answer. Feeding or reading throws
 * std::logic_error until an Init has succeeded, and again after Dispose. Init reports a library or
 * engine failure as false, whereas a function found missing in a later call is thrown as
 * std::runtime_error.
 */
#include "game/voice/kavrin/SpeechRecognizer.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/core/Log.h"
#include "game/voice/kavrin/VoskLibrary.h"

namespace Kavrin {

namespace {

using ModelNewFn = void* (*)(const char*);
using RecognizerNewFn = void* (*)(void*, float);
using AcceptWaveformFn = int (*)(void*, const char*, int);
using ResultFn = const char* (*)(void*);
using FreeFn = void (*)(void*);

// The cast checks nothing: Fn must match the C signature of the function that was looked up, or
// the call through it is undefined.
template <typename Fn> Fn As(void* address) {
    return reinterpret_cast<Fn>(address);
}

// Round half to even, whatever the floating-point rounding mode.
float RoundHalfToEven(float value) {
    // floor rounds towards minus infinity, so rest is never negative, even for negative input. 2.5
    // gives down 2, which is even, so 2; 3.5 gives down 3, so 4; -2.5 gives down -3, so -2. NaN
    // fails both comparisons and comes out as NaN.
    const float down = std::floor(value);
    const float rest = value - down;
    if (rest > 0.5f)
        return down + 1.0f;
    if (rest < 0.5f)
        return down;
    return std::fmod(down, 2.0f) == 0.0f ? down : down + 1.0f;
}

} // namespace

// An empty name selects the default library. Nothing is loaded here; the first Init does that.
SpeechRecognizer::SpeechRecognizer(engine::Log* log, std::string library)
    : log_(log), library_(library.empty() ? kLibraryName : std::move(library)) {}

// A virtual call made in a destructor runs this class's Dispose, not an override in a derived
// class.
SpeechRecognizer::~SpeechRecognizer() {
    Dispose();
}

// Asks the process-wide cache each time instead of keeping the pointer. After the first request
// for a name this costs a locked map lookup, and a failed load keeps answering null.
VoskLibrary* SpeechRecognizer::Library() {
    return VoskLibrary::Get(library_, log_);
}

// The throwing lookup for calls made after Init. Init and Dispose use Find directly because they
// handle a null address themselves.
void* SpeechRecognizer::Function(VoskFunction which) {
    VoskLibrary* library = Library();
    if (library == nullptr)
        throw std::runtime_error("speech library " + library_ + " is not loaded");
    void* address = library->Find(which, log_);
    if (address == nullptr)
        throw std::runtime_error("speech library " + library_ + " lacks a function the binding needs");
    return address;
}

bool SpeechRecognizer::Init(const std::string& modelPath) {
    // A second Init would otherwise leak the handles of the first.
    Dispose();
    VoskLibrary* library = Library();
    if (library == nullptr)
        return false;
    // All three addresses are checked before anything is created. ModelFree is among them so that
    // the model can be released if the recognizer cannot be made.
    void* modelNew = library->Find(VoskFunction::ModelNew, log_);
    void* recognizerNew = library->Find(VoskFunction::RecognizerNew, log_);
    void* modelFree = library->Find(VoskFunction::ModelFree, log_);
    if (modelNew == nullptr || recognizerNew == nullptr || modelFree == nullptr)
        return false;

    const std::string path = modelPath; // the NUL-terminated UTF-8 copy handed to the engine
    _model = As<ModelNewFn>(modelNew)(path.c_str());
    if (_model == nullptr)
        return false;
    _recognizer = As<RecognizerNewFn>(recognizerNew)(_model, Frequency);
    if (_recognizer == nullptr) {
        As<FreeFn>(modelFree)(_model);
        _model = nullptr;
        return false;
    }
    return true;
}

// 1.0 becomes 32767 and -1.0 becomes -32767, while 0.5 gives 16383.5, which rounds to the even
// 16384.
std::int16_t SpeechRecognizer::ConvertSample(float sample) {
    const float product = sample * 32767.0f; // in single precision
    const float rounded = RoundHalfToEven(product);
    // The range is tested after rounding, so 1.00001 (about 32767.33) still passes as 32767. The
    // condition is written as a negated "in range" so that NaN, for which each comparison is
    // false, is rejected too.
    if (!(rounded >= -32768.0f && rounded <= 32767.0f))
        throw std::overflow_error("audio sample " + std::to_string(sample) +
                                  " is out of range for 16-bit PCM");
    return std::int16_t(rounded);
}

std::vector<std::uint8_t> SpeechRecognizer::ToPcm(std::span<const float> samples) {
    std::vector<std::uint8_t> pcm(samples.size() * 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // The unsigned cast keeps the two's complement bits, so the shift below brings in no sign
        // bits: -32767 becomes 0x8001 and is stored as 01 80.
        const auto value = std::uint16_t(ConvertSample(samples[i]));
        pcm[2 * i] = std::uint8_t(value & 0xFF);
        pcm[2 * i + 1] = std::uint8_t(value >> 8);
    }
    return pcm;
}

void SpeechRecognizer::RequireRecognizer() const {
    if (_recognizer == nullptr)
        throw std::logic_error("speech recognizer used without a successful Init");
}

int SpeechRecognizer::AppendAudioData(std::span<const float> samples) {
    RequireRecognizer();
    // The engine takes the byte count as an int and each sample needs two bytes. The check comes
    // before the conversion, so an oversized chunk allocates nothing.
    if (samples.size() > std::size_t(std::numeric_limits<int>::max() / 2))
        throw std::length_error("audio chunk too long for the speech engine");
    const std::vector<std::uint8_t> pcm = ToPcm(samples);
    auto accept = As<AcceptWaveformFn>(Function(VoskFunction::AcceptWaveform));
    return accept(_recognizer, reinterpret_cast<const char*>(pcm.data()), int(pcm.size()));
}

Result SpeechRecognizer::GetResult() {
    RequireRecognizer();
    const char* answer = As<ResultFn>(Function(VoskFunction::Result))(_recognizer);
    // A null answer is logged and becomes a default Result; GetPartialResult treats null the same
    // way but logs nothing.
    if (answer == nullptr) {
        if (log_ != nullptr)
            log_->Error("Result is null");
        return Result{};
    }
    // The text belongs to the engine and is not freed here; the copy keeps parsing independent of
    // its buffer.
    return Result::FromJson(std::string(answer));
}

PartialResult SpeechRecognizer::GetPartialResult() {
    RequireRecognizer();
    const char* answer = As<ResultFn>(Function(VoskFunction::PartialResult))(_recognizer);
    if (answer == nullptr)
        return PartialResult{};
    return PartialResult::FromJson(std::string(answer));
}

// Each handle is set to null once it has been dealt with, which is what makes a repeated call, or
// the destructor after an explicit Dispose, return early.
void SpeechRecognizer::Dispose() {
    if (_model == nullptr && _recognizer == nullptr)
        return;
    // Handles exist only after a successful Init, so the library is loaded.
    VoskLibrary* library = Library();
    if (_model != nullptr) {
        if (void* modelFree = library->Find(VoskFunction::ModelFree, log_))
            As<FreeFn>(modelFree)(_model);
        _model = nullptr;
    }
    if (_recognizer != nullptr) {
        if (void* recognizerFree = library->Find(VoskFunction::RecognizerFree, log_))
            As<FreeFn>(recognizerFree)(_recognizer);
        _recognizer = nullptr;
    }
}

} // namespace Kavrin
