/*
 * Polls the model set-up from the frame loop: request the asset copy, wait for its answer, load
 * the model, start the worker, then pass audio out and texts back through queues. PrepareAndFeed
 * runs that sequence, with _languageModelWasCopied and _init marking how far it has come, so
 * clearing a flag makes a later frame redo the step. Besides the queues, the two threads share
 * atomic flags and the binding _sr, which the main thread creates, sets up and disposes only while
 * no worker runs.
 */
#include "game/voice/RecognizerBase.h"

#include <chrono>
#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/common/GameSettings.h"
#include "game/voice/AssetCopyPlugin.h"
#include "game/voice/AudioPlayer.h"
#include "game/voice/AudioRecorder.h"

namespace game {

RecognizerBase::RecognizerBase() = default;

RecognizerBase::~RecognizerBase() {
    // A world torn down without OnDestroy still must not leave a thread behind.
    _running = false;
    // Destroying a joinable std::thread calls std::terminate, so the join must happen before the
    // members go. After Teardown the thread is no longer joinable and this does nothing.
    if (worker_.joinable())
        worker_.join();
}

void RecognizerBase::Awake() {
    // copyAssets2ExternalStorage hands these same names to the plugin as strings, so a rename has
    // to be made in both places.
    BindMethod("onLanguageModelCopyComplete", &RecognizerBase::onLanguageModelCopyComplete);
    BindMethod("onReceiveLogMess", &RecognizerBase::onReceiveLogMess);
}

void RecognizerBase::OnDestroy() {
    Teardown();
}
void RecognizerBase::OnApplicationQuit() {
    Teardown();
}

Kavrin::IAudioProvider* RecognizerBase::provider() const {
    return dynamic_cast<Kavrin::IAudioProvider*>(_audioProvider.Get());
}

void RecognizerBase::OnDataProviderReady(Kavrin::IAudioProvider& provider) {
    _audioProvider = dynamic_cast<engine::Component*>(&provider);
}

void RecognizerBase::onLanguageModelCopyComplete(std::string path) {
    if (path.empty())
        return;
    _absoluteLanguageModelDirPath = std::move(path);
    std::error_code ec;
    // The error_code overload reports a folder that cannot be examined as false instead of
    // throwing into the caller.
    _languageModelWasCopied = std::filesystem::is_directory(_absoluteLanguageModelDirPath, ec);
    if (!_languageModelWasCopied)
        StartFailed("no speech model at " + _absoluteLanguageModelDirPath);
}

void RecognizerBase::onReceiveLogMess(std::string) {}

bool RecognizerBase::PrepareAndFeed() {
    // The order matters: a changed model or rate is torn down first, so the two steps after it see
    // the cleared flags and can begin again in the same frame.
    tryDeinitSpeechRecognizer();
    tryToInitLanguageModel();
    tryToInitSpeechRecognizer();

    Kavrin::IAudioProvider* source = provider();
    if (auto* recorder = dynamic_cast<AudioRecorder*>(source))
        micIsRecording = recorder->IsRecording();
    else if (dynamic_cast<AudioPlayer*>(source))
        micIsRecording = true;
    ReportDroppedOnce();

    if (!_init || source == nullptr)
        return false;
    // A frame without new samples still returns true, so the caller goes on to collect texts the
    // worker has finished meanwhile.
    if (std::optional<std::vector<float>> chunk = source->GetData())
        _threadedBufferQueue.Enqueue(std::move(*chunk));
    return true;
}

void RecognizerBase::tryDeinitSpeechRecognizer() {
    // The stored absolute path must contain the wanted relative one:
    // "/data/Kavrin/model/english_small" fits "Kavrin/model/english_small", but not another
    // model's folder. Before the first answer the stored path is empty and counts as changed too;
    // Teardown then has no worker to join and no binding to dispose.
    const bool pathChanged = _absoluteLanguageModelDirPath.find(LanguageModelDirPath) == std::string::npos;
    Kavrin::IAudioProvider* source = provider();
    // A change of rate alone, say from 16000 to 48000, leaves _languageModelWasCopied set, so the
    // model is loaded again without another copy request.
    const bool rateChanged = source && _sr && _sr->Frequency != source->Frequency();
    if (pathChanged) {
        _languageModelWasCopied = false;
        _copyRequested = false;
    }
    if (pathChanged || rateChanged)
        Teardown();
}

void RecognizerBase::tryToInitLanguageModel() {
    if (_languageModelWasCopied || _copyRequested)
        return;
    copyAssets2ExternalStorage(LanguageModelDirPath);
    // Set only after the call returns, so a request that throws is not recorded as made.
    _copyRequested = true;
}

void RecognizerBase::copyAssets2ExternalStorage(const std::string& relativePath) {
    AssetCopyPlugin& plugin = world().Service<AssetCopyPlugin>();
    plugin.setReceiverObjectName(gameObject().name);
    plugin.setLogReceiverMethodName("onReceiveLogMess");
    plugin.setOnCopyingCompleteMethod("onLanguageModelCopyComplete");
    plugin.tryCopyStreamingAssets2ExternalStorage(relativePath);
}

void RecognizerBase::tryToInitSpeechRecognizer() {
    Kavrin::IAudioProvider* source = provider();
    if (_init || !_languageModelWasCopied || source == nullptr)
        return;
    if (!_sr)
        _sr = std::make_unique<Kavrin::SpeechRecognizer>(&log(), GameSettings::Of(world()).speechLibrary);
    // The rate is set before Init and stays as the value that tryDeinitSpeechRecognizer compares
    // with the provider's.
    _sr->Frequency = source->Frequency();
    _init = _sr->Init(_absoluteLanguageModelDirPath);
    if (!_init) {
        StartFailed("the speech library " + _sr->LibraryName() + " could not load the model at " +
                    _absoluteLanguageModelDirPath);
        return;
    }
    startFailure_.clear();
    toldStartFailure_ = false;
    if (worker_.joinable())
        worker_.join(); // an earlier worker that ended on an error
    // Both flags go up before the thread starts; otherwise the worker could find _running still
    // false and leave its loop at once.
    _running = true;
    workerRunning_ = true;
    worker_ = std::thread([this] { processing(); });
}

void RecognizerBase::StartFailed(std::string reason) {
    // The newest reason is kept for the label, while the log gets only the first one until a
    // successful start clears toldStartFailure_.
    startFailure_ = std::move(reason);
    if (toldStartFailure_)
        return;
    toldStartFailure_ = true;
    log().Warning("Voice commands are off: " + startFailure_);
}

// Runs on the worker thread. An exception leaving a thread function would terminate the process,
// hence the catch around the whole loop. After an error _init stays true, so
// tryToInitSpeechRecognizer starts no new worker until Teardown clears it.
void RecognizerBase::processing() {
    try {
        while (_running) {
            if (!micIsRecording) {
                _sr->GetPartialResult();
                _sr->GetResult();
                continue;
            }
            if (std::optional<std::vector<float>> chunk = _threadedBufferQueue.TryDequeue()) {
                // A nonzero answer sends the final text to one queue; zero sends the text
                // recognized so far to the other.
                if (_sr->AppendAudioData(*chunk) != 0)
                    _recognitionFinalResultsQueue.Enqueue(_sr->GetResult().text);
                else
                    _recognitionPartialResultsQueue.Enqueue(_sr->GetPartialResult().partial);
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(kIdleWaitMs));
            }
        }
    } catch (...) {
        // The worker ends on its first error; voice commands stop until a teardown.
    }
    workerRunning_ = false;
}

void RecognizerBase::Teardown() {
    _init = false;
    _running = false;
    if (worker_.joinable())
        worker_.join();
    if (_sr) {
        _sr->Dispose();
        _sr.reset();
    }
}

void RecognizerBase::ReportDroppedOnce() {
    struct Queue {
        std::size_t dropped;
        const char* what;
    };
    const Queue queues[3] = {{_threadedBufferQueue.Dropped(), "audio chunks"},
                             {_recognitionPartialResultsQueue.Dropped(), "partial texts"},
                             {_recognitionFinalResultsQueue.Dropped(), "final texts"}};
    for (int i = 0; i < 3; ++i) {
        if (queues[i].dropped == 0 || toldDropped_[i])
            continue;
        // Never reset, so each queue warns at most once in the component's life. With room for 120
        // chunks, the 121st unread one causes the first audio warning.
        toldDropped_[i] = true;
        log().Warning(std::string("Speech recognizer fell behind: the oldest queued ") + queues[i].what +
                      " are dropped");
    }
}

} // namespace game
