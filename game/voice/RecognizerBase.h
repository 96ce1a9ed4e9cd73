#pragma once
// What the recognizer driver (SpeechRecognizer) and its display-only twin (SpeechRecognizerB) share: the
// model set-up through the asset-copy layer, the binding made at the provider's rate, one background
// worker that feeds audio chunks to the binding and reads texts back, and the teardown.
//
// Threads: the main thread runs the frame work, the asset-copy answers, the provider's ready event and
// the teardown; the worker thread alone uses the binding while it runs. The teardown clears the run flag
// and joins the worker before it disposes the binding, so the worker never touches freed handles; it runs
// on every change of model or rate, when the component is destroyed (a scene change) and on quit.
//
// The three queues are bounded (BoundedQueue): a worker that fell behind or ended on an error drops the
// oldest entries instead of growing without end, and the first loss is logged once. A recognizer that
// cannot start leaves the game playing without voice commands and says so once in the log (and the
// driver on its label).

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/voice/AudioProvider.h"
#include "game/voice/BoundedQueue.h"
#include "game/voice/kavrin/SpeechRecognizer.h"

namespace game {

class RecognizerBase : public engine::Component {
public:
    // About 2 s of audio at 60 frames a second; texts come far more slowly than that.
    static constexpr std::size_t kMaxQueuedChunks = 120;
    static constexpr std::size_t kMaxQueuedTexts = 64;
    static constexpr int kIdleWaitMs = 10;

    RecognizerBase();
    ~RecognizerBase() override;

    // Model folder relative to the game's packaged assets folder.
    std::string LanguageModelDirPath = "Kavrin/model/english_small";
    std::optional<std::string> resultor; // the last text shown (and, in the driver, handed to the table)
    std::atomic<bool> micIsRecording = false;

    // Stores the provider; bound by the scene to the provider's ready event.
    void OnDataProviderReady(Kavrin::IAudioProvider& provider);
    // The asset-copy layer's answer: the absolute model folder. Empty answers are ignored.
    void onLanguageModelCopyComplete(std::string path);
    // The asset-copy layer's log lines: ignored.
    void onReceiveLogMess(std::string message);

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

    // State, for the HUD and tests.
    bool initialised() const { return _init; }
    bool workerRunning() const { return workerRunning_.load(); }
    bool languageModelWasCopied() const { return _languageModelWasCopied; }
    const std::string& absoluteLanguageModelDirPath() const { return _absoluteLanguageModelDirPath; }
    const Kavrin::SpeechRecognizer* binding() const { return _sr.get(); }
    Kavrin::IAudioProvider* provider() const;
    // Why the recognizer could not start, once it has failed to (empty otherwise).
    const std::string& startFailure() const { return startFailure_; }

    BoundedQueue<std::vector<float>>& bufferQueue() { return _threadedBufferQueue; }
    BoundedQueue<std::optional<std::string>>& partialResults() { return _recognitionPartialResultsQueue; }
    BoundedQueue<std::optional<std::string>>& finalResults() { return _recognitionFinalResultsQueue; }

protected:
    // Frame steps 2 to 7 of both recognizers: de-init check, model step, recognizer step, recording flag
    // and the move of the provider's samples into the worker's queue. False when the frame's work ends
    // there (not initialised, or no provider).
    bool PrepareAndFeed();
    void tryDeinitSpeechRecognizer();
    void tryToInitLanguageModel();
    void tryToInitSpeechRecognizer();
    void Teardown();
    // Logs, once each, the first entries that a full queue dropped.
    void ReportDroppedOnce();

private:
    void processing();
    void copyAssets2ExternalStorage(const std::string& relativePath);
    void StartFailed(std::string reason);

    std::unique_ptr<Kavrin::SpeechRecognizer> _sr;
    engine::Ref<engine::Component> _audioProvider; // the provider, as the component it is
    bool _init = false;
    bool _copyRequested = false;
    BoundedQueue<std::vector<float>> _threadedBufferQueue{kMaxQueuedChunks};
    BoundedQueue<std::optional<std::string>> _recognitionPartialResultsQueue{kMaxQueuedTexts};
    BoundedQueue<std::optional<std::string>> _recognitionFinalResultsQueue{kMaxQueuedTexts};
    bool _languageModelWasCopied = false;
    std::string _absoluteLanguageModelDirPath;
    std::atomic<bool> _running = false;
    std::atomic<bool> workerRunning_ = false; // the worker is inside its loop
    std::thread worker_;
    std::string startFailure_;
    bool toldStartFailure_ = false;
    bool toldDropped_[3] = {false, false, false};
};

} // namespace game
