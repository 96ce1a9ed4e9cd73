// The Vosk C interface of the game's own engine: the functions the game's binding looks up by name.
// Handles are opaque to the caller. A model stays alive while a recognizer made from it exists, so the
// model may be freed first.

#include <exception>
#include <memory>

#include "services/speech/EngineLog.h"
#include "services/speech/Recognizer.h"
#include "services/speech/SpeechModel.h"

using services::speech::LogError;

// The handle holds one share of the model. Each recognizer is given its own share, so deleting
// this struct ends the model only if no recognizer still holds it.
struct VoskModel {
    std::shared_ptr<const services::speech::SpeechModel> model;
};

struct VoskRecognizer {
    std::unique_ptr<services::speech::Recognizer> recognizer;
};

// C linkage keeps the names unmangled for lookup by name, and default visibility exports them even
// when the library is built with hidden symbols.
#define VOSK_EXPORT extern "C" __attribute__((visibility("default")))

VOSK_EXPORT void vosk_set_log_level(int level) {
    services::speech::SetLogLevel(level);
}

// The caller owns the handle and gives it back through vosk_model_free. Null means failure, with
// the reason logged unless path itself was null. Exceptions are caught here because a C caller
// cannot handle them.
VOSK_EXPORT VoskModel* vosk_model_new(const char* path) {
    if (path == nullptr)
        return nullptr;
    try {
        std::string error;
        auto model = services::speech::SpeechModel::Load(path, error);
        if (model == nullptr) {
            LogError(error);
            return nullptr;
        }
        return new VoskModel{std::move(model)};
    } catch (const std::exception& e) {
        LogError(e.what());
        return nullptr;
    }
}

// Deleting null does nothing, so the handle of a failed vosk_model_new may be passed here.
VOSK_EXPORT void vosk_model_free(VoskModel* model) {
    delete model;
}

VOSK_EXPORT VoskRecognizer* vosk_recognizer_new(VoskModel* model, float sampleRate) {
    if (model == nullptr)
        return nullptr;
    try {
        // Passes a copy of the shared pointer, which is what lets the recognizer outlive the model
        // handle.
        auto recognizer = services::speech::Recognizer::Create(model->model, sampleRate);
        if (recognizer == nullptr)
            return nullptr;
        return new VoskRecognizer{std::move(recognizer)};
    } catch (const std::exception& e) {
        LogError(e.what());
        return nullptr;
    }
}

VOSK_EXPORT void vosk_recognizer_free(VoskRecognizer* recognizer) {
    delete recognizer;
}

// Gives -1 for a null handle, for arguments AcceptWaveform refuses and for an exception; only the
// last is logged here.
VOSK_EXPORT int vosk_recognizer_accept_waveform(VoskRecognizer* recognizer, const char* data, int length) {
    if (recognizer == nullptr)
        return -1;
    try {
        return recognizer->recognizer->AcceptWaveform(data, length);
    } catch (const std::exception& e) {
        LogError(e.what());
        return -1;
    }
}

// The answers never throw across the C interface: a failure gives a null answer.
template <typename Answer> const char* Guarded(VoskRecognizer* recognizer, Answer answer) {
    if (recognizer == nullptr)
        return nullptr;
    try {
        return answer(*recognizer->recognizer);
    } catch (const std::exception& e) {
        LogError(e.what());
        return nullptr;
    }
}

VOSK_EXPORT const char* vosk_recognizer_result(VoskRecognizer* recognizer) {
    return Guarded(recognizer, [](services::speech::Recognizer& r) { return r.Result(); });
}

VOSK_EXPORT const char* vosk_recognizer_partial_result(VoskRecognizer* recognizer) {
    return Guarded(recognizer, [](services::speech::Recognizer& r) { return r.PartialResult(); });
}

VOSK_EXPORT const char* vosk_recognizer_final_result(VoskRecognizer* recognizer) {
    return Guarded(recognizer, [](services::speech::Recognizer& r) { return r.FinalResult(); });
}

// Has no return value, so a failure shows only in the log.
VOSK_EXPORT void vosk_recognizer_reset(VoskRecognizer* recognizer) {
    if (recognizer == nullptr)
        return;
    try {
        recognizer->recognizer->Reset();
    } catch (const std::exception& e) {
        LogError(e.what());
    }
}
