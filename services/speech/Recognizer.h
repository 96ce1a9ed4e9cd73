#pragma once
// One recognizer of the game's own engine: a PocketSphinx decoder on the model's grammar, fed 16-bit mono
// PCM in chunks of any size. An utterance ends when speech turns to silence; its text is the phrase heard,
// or empty when the utterance was not a command (other speech, noise). While an utterance runs, its
// partial text is the phrase heard so far once the speaker has paused after it, or empty.
//
// Each recognizer owns its decoder, so several can run at once on different threads; one recognizer is
// used by one thread at a time.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "services/speech/Resampler.h"
#include "services/speech/SpeechModel.h"

struct ps_decoder_s;

namespace services::speech {

class Recognizer {
public:
    // Null when the decoder cannot be made (bad rate, acoustic model or grammar).
    static std::unique_ptr<Recognizer> Create(std::shared_ptr<const SpeechModel> model, float sampleRate);
    ~Recognizer();
    Recognizer(const Recognizer&) = delete;
    Recognizer& operator=(const Recognizer&) = delete;

    // `bytes` little-endian 16-bit samples. 1 when an utterance ended in this call (its text is ready for
    // Result), 0 while it goes on, -1 for bad arguments.
    int AcceptWaveform(const char* bytes, int length);

    // The JSON answers; each stays valid until the next call on this recognizer.
    const char* Result();        // the ended utterance, or the one running now, ended here
    const char* PartialResult(); // the utterance running now: the phrase heard so far, or ""
    const char* FinalResult();   // ends the stream: everything fed so far is decoded
    void Reset();                // drops the utterance running now

    // An utterance that runs this long without a pause is ended anyway.
    static constexpr int kMaxUtteranceFrames = 1500;

private:
    Recognizer(std::shared_ptr<const SpeechModel> model, float sampleRate);
    bool Start();
    bool SetGrammar();
    // Feeds model-rate samples from `pending_`; stops after the first utterance that ends.
    bool Decode();
    std::string EndUtterance();
    // The phrase the decoder holds now if it explains the audio well enough; the cost cut differs for a
    // finished utterance and one still running.
    std::string Judge(double maxFrameCost);
    // Measures loudness 10 ms at a time over the samples just decoded.
    void Listen(const std::int16_t* samples, std::size_t count);
    void UpdatePartial();
    void StartUtterance();
    void AddNoise(std::vector<std::int16_t>& samples, std::size_t from);
    const char* Store(const char* key, const std::string& text);

    std::shared_ptr<const SpeechModel> model_;
    Resampler resampler_;
    ps_decoder_s* decoder_ = nullptr;

    std::vector<std::int16_t> pending_; // model-rate samples not yet decoded
    std::size_t pendingStart_ = 0;
    bool oddByte_ = false; // a sample split across two calls
    char oddValue_ = 0;
    std::vector<std::int16_t> converted_;

    bool inSpeech_ = false; // the current utterance has speech in it
    bool ended_ = false;    // an utterance ended and its text waits for Result
    std::string endedText_;
    std::uint32_t noiseState_ = 0x9E3779B9u;

    // Loudness of the utterance running now, in decibels of mean square sample value per 10 ms frame.
    double frameEnergy_ = 0.0;
    int frameFill_ = 0;
    double loudest_ = 0.0;
    int quietFrames_ = 0; // consecutive frames up to now well below the loudest
    std::string partialCandidate_;
    int candidateSince_ = 0; // decoder frame at which the candidate first held
    std::string partial_;
    std::string answer_;
};

} // namespace services::speech
