// A stand-in speech engine for the binding's tests: it speaks the Vosk C interface, answers as the test
// tells it, and keeps a line for every call so the test can see what the binding handed over.

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

namespace {

// Fakes the Vosk calls with process-wide state: the fake_vosk_ functions set the answers, and the
// vosk_ functions log their arguments and return them. Models and recognizers are plain counter
// numbers cast to pointers, so no handle may be dereferenced. One mutex covers all of it, taken
// once at the top of each exported function.
std::mutex mutex;
std::string calls;
bool modelOk = true;
bool recognizerOk = true;
int acceptAnswer = 0;
bool resultNull = false;
bool partialNull = false;
std::string resultText = "{\"text\" : \"\"}";
std::string partialText = "{\"partial\" : \"\"}";
// Starts at 1 because handle 0 would be a null pointer, which means failure. Models and
// recognizers share the counter, so no number names both.
int nextHandle = 1;
std::string answer;

// The caller must already hold the mutex, which is not recursive: locking it here again would hang
// or worse.
void Note(const std::string& line) {
    calls += line + "\n";
}

std::string Hex(const char* data, int length) {
    std::string out;
    // Two hex digits and the terminating zero.
    char byte[3];
    for (int i = 0; i < length; ++i) {
        // Without the cast to unsigned char, a byte 0x80 in a signed char would widen to FFFFFF80
        // and be cut to "FF".
        std::snprintf(byte, sizeof byte, "%02X", unsigned(static_cast<unsigned char>(data[i])));
        out += byte;
    }
    return out;
}

} // namespace

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

// Leaves nextHandle running, so handle numbers in the log continue from earlier tests rather than
// restarting at 1.
FAKE_EXPORT void fake_vosk_reset() {
    std::lock_guard lock(mutex);
    calls.clear();
    modelOk = recognizerOk = true;
    acceptAnswer = 0;
    resultNull = partialNull = false;
    resultText = "{\"text\" : \"\"}";
    partialText = "{\"partial\" : \"\"}";
}

// result or partial null: that answer is a null pointer.
FAKE_EXPORT void fake_vosk_configure(int modelMade, int recognizerMade, int accept, const char* result,
                                     const char* partial) {
    std::lock_guard lock(mutex);
    modelOk = modelMade != 0;
    recognizerOk = recognizerMade != 0;
    acceptAnswer = accept;
    resultNull = result == nullptr;
    partialNull = partial == nullptr;
    // A null keeps the previous text in place, hidden by the flag set above.
    if (result)
        resultText = result;
    if (partial)
        partialText = partial;
}

FAKE_EXPORT void fake_vosk_clear_calls() {
    std::lock_guard lock(mutex);
    calls.clear();
}

FAKE_EXPORT const char* fake_vosk_calls() {
    std::lock_guard lock(mutex);
    // Returning calls.c_str() directly would leave the pointer dangling once another call is
    // logged. The copy holds until the next fake_vosk_calls.
    answer = calls;
    return answer.c_str();
}

FAKE_EXPORT void* vosk_model_new(const char* path) {
    std::lock_guard lock(mutex);
    if (!modelOk) {
        Note(std::string("model_new ") + path + " -> 0");
        return nullptr;
    }
    const int handle = nextHandle++;
    Note(std::string("model_new ") + path + " -> " + std::to_string(handle));
    return reinterpret_cast<void*>(std::intptr_t(handle));
}

FAKE_EXPORT void vosk_model_free(void* model) {
    std::lock_guard lock(mutex);
    Note("model_free " + std::to_string(reinterpret_cast<std::intptr_t>(model)));
}

FAKE_EXPORT void* vosk_recognizer_new(void* model, float rate) {
    std::lock_guard lock(mutex);
    // The rate is cut to whole hertz, so 16000.0f is logged as "16000" and not "16000.000000".
    const std::string line = "recognizer_new " + std::to_string(reinterpret_cast<std::intptr_t>(model)) +
                             " " + std::to_string(int(rate));
    if (!recognizerOk) {
        Note(line + " -> 0");
        return nullptr;
    }
    const int handle = nextHandle++;
    Note(line + " -> " + std::to_string(handle));
    return reinterpret_cast<void*>(std::intptr_t(handle));
}

FAKE_EXPORT void vosk_recognizer_free(void* recognizer) {
    std::lock_guard lock(mutex);
    Note("recognizer_free " + std::to_string(reinterpret_cast<std::intptr_t>(recognizer)));
}

FAKE_EXPORT int vosk_recognizer_accept_waveform(void* recognizer, const char* data, int length) {
    std::lock_guard lock(mutex);
    Note("accept " + std::to_string(reinterpret_cast<std::intptr_t>(recognizer)) + " " +
         std::to_string(length) + " " + Hex(data, length));
    return acceptAnswer;
}

FAKE_EXPORT const char* vosk_recognizer_result(void*) {
    std::lock_guard lock(mutex);
    Note("result");
    // The pointer goes into resultText itself, so it holds only until the next reset or configure
    // changes that text.
    return resultNull ? nullptr : resultText.c_str();
}

FAKE_EXPORT const char* vosk_recognizer_partial_result(void*) {
    std::lock_guard lock(mutex);
    Note("partial");
    return partialNull ? nullptr : partialText.c_str();
}
