#include "services/speech/Recognizer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include <fsg_model.h>
#include <jsgf.h>
#include <nlohmann/json.hpp>
#include <pocketsphinx.h>

#include "services/speech/EngineLog.h"

namespace services::speech {

namespace {

// Samples handed to the decoder at a time: the end of speech is looked for after each piece, so an
// utterance ends at the same place whatever the caller's chunk size.
constexpr std::size_t kPiece = 320;

// One decoder frame of audio at the model's rate: 10 ms.
constexpr int kFrameSamples = Resampler::kModelRate / 100;

bool IsFiller(const char* word) {
    return word[0] == '<' || word[0] == '[';
}

} // namespace

std::unique_ptr<Recognizer> Recognizer::Create(std::shared_ptr<const SpeechModel> model, float sampleRate) {
    if (model == nullptr)
        return nullptr;
    std::unique_ptr<Recognizer> recognizer(new Recognizer(std::move(model), sampleRate));
    if (!recognizer->Start())
        return nullptr;
    return recognizer;
}

Recognizer::Recognizer(std::shared_ptr<const SpeechModel> model, float sampleRate)
    : model_(std::move(model)), resampler_(sampleRate) {}

Recognizer::~Recognizer() {
    if (decoder_ != nullptr) {
        ps_end_utt(decoder_);
        ps_free(decoder_);
    }
}

bool Recognizer::Start() {
    if (!resampler_.Valid()) {
        LogError("sample rate out of range");
        return false;
    }
    const std::string endSilence = std::to_string(model_->EndSilenceFrames());
    cmd_ln_t* config =
        cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", model_->AcousticModel().c_str(), "-remove_noise", "no",
                    "-cmn", "live", "-vad_postspeech", endSilence.c_str(), nullptr);
    if (config == nullptr) {
        LogError("decoder settings refused");
        return false;
    }
    decoder_ = ps_init(config);
    cmd_ln_free_r(config);
    if (decoder_ == nullptr) {
        LogError("cannot load acoustic model " + model_->AcousticModel());
        return false;
    }
    for (const auto& entry : model_->Pronunciations()) {
        if (ps_add_word(decoder_, entry.word.c_str(), entry.phones.c_str(), FALSE) < 0) {
            LogError("cannot add \"" + entry.word + "\" (" + entry.phones + ") to the decoder");
            return false;
        }
    }
    if (!SetGrammar() || ps_set_search(decoder_, "commands") != 0) {
        LogError("grammar refused");
        return false;
    }
    return ps_start_utt(decoder_) == 0;
}

// The grammar compiled by hand rather than with ps_set_jsgf_string, which never frees the parsed grammar.
bool Recognizer::SetGrammar() {
    jsgf_t* grammar = jsgf_parse_string(model_->Grammar().c_str(), nullptr);
    if (grammar == nullptr)
        return false;
    jsgf_rule_t* rule = jsgf_get_public_rule(grammar);
    const float languageWeight = cmd_ln_float32_r(ps_get_config(decoder_), "-lw");
    fsg_model_t* fsg =
        rule ? jsgf_build_fsg(grammar, rule, ps_get_logmath(decoder_), languageWeight) : nullptr;
    const bool set = fsg != nullptr && ps_set_fsg(decoder_, "commands", fsg) == 0;
    if (fsg != nullptr)
        fsg_model_free(fsg); // the decoder keeps its own reference
    jsgf_grammar_free(grammar);
    return set;
}

int Recognizer::AcceptWaveform(const char* bytes, int length) {
    if (length < 0 || (length > 0 && bytes == nullptr))
        return -1;
    ended_ = false;
    endedText_.clear();

    // Little-endian 16-bit samples; a byte left over waits for the next call.
    converted_.clear();
    int i = 0;
    if (oddByte_ && length > 0) {
        converted_.push_back(std::int16_t(std::uint16_t(std::uint8_t(oddValue_)) |
                                          std::uint16_t(std::uint8_t(bytes[0])) << 8));
        oddByte_ = false;
        i = 1;
    }
    for (; i + 1 < length; i += 2)
        converted_.push_back(std::int16_t(std::uint16_t(std::uint8_t(bytes[i])) |
                                          std::uint16_t(std::uint8_t(bytes[i + 1])) << 8));
    if (i < length) {
        oddByte_ = true;
        oddValue_ = bytes[i];
    }

    pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(pendingStart_));
    pendingStart_ = 0;
    const std::size_t from = pending_.size();
    resampler_.Process(converted_.data(), converted_.size(), pending_);
    AddNoise(pending_, from);
    return Decode() ? 1 : 0;
}

bool Recognizer::Decode() {
    while (pendingStart_ < pending_.size()) {
        const std::size_t count = std::min(kPiece, pending_.size() - pendingStart_);
        ps_process_raw(decoder_, pending_.data() + pendingStart_, count, FALSE, FALSE);
        Listen(pending_.data() + pendingStart_, count);
        pendingStart_ += count;
        const bool speech = ps_get_in_speech(decoder_) != 0;
        if (speech)
            inSpeech_ = true;
        if (inSpeech_)
            UpdatePartial();
        if (inSpeech_ && (!speech || ps_get_n_frames(decoder_) >= kMaxUtteranceFrames)) {
            // The rest of this chunk belongs to the next utterance and is decoded on the next call.
            endedText_ = EndUtterance();
            ended_ = true;
            return true;
        }
    }
    return false;
}

std::string Recognizer::EndUtterance() {
    ps_end_utt(decoder_);
    std::string text = Judge(model_->MaxFrameCost());
    StartUtterance();
    return text;
}

void Recognizer::StartUtterance() {
    ps_start_utt(decoder_);
    inSpeech_ = false;
    loudest_ = 0.0;
    quietFrames_ = 0;
    partialCandidate_.clear();
    candidateSince_ = 0;
    partial_.clear();
}

void Recognizer::Listen(const std::int16_t* samples, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        frameEnergy_ += double(samples[i]) * double(samples[i]);
        if (++frameFill_ < kFrameSamples)
            continue;
        const double decibels = 10.0 * std::log10(frameEnergy_ / kFrameSamples + 1.0);
        loudest_ = std::max(loudest_, decibels);
        quietFrames_ = decibels < loudest_ - model_->PartialQuietDecibels() ? quietFrames_ + 1 : 0;
        frameEnergy_ = 0.0;
        frameFill_ = 0;
    }
}

// The game acts on every partial text, and until an utterance ends the engine cannot tell a command from
// the start of a longer sentence. So a phrase is told early only when the utterance is no longer than a
// command, the speaker has paused after it, it fits the audio so far as well as a final text must, and
// it has stayed the same for a few frames.
void Recognizer::UpdatePartial() {
    const int frames = ps_get_n_frames(decoder_);
    std::string candidate;
    if (frames <= model_->PartialMaxFrames() && quietFrames_ >= model_->PartialPauseFrames()) {
        candidate = Judge(model_->PartialMaxFrameCost());
        if (!model_->IsPhrase(candidate)) // the decoder may be half-way through a phrase
            candidate.clear();
    }
    if (candidate.empty() || candidate != partialCandidate_) {
        partialCandidate_ = std::move(candidate);
        candidateSince_ = frames;
    }
    const bool held = !partialCandidate_.empty() && frames - candidateSince_ >= model_->PartialStableFrames();
    partial_ = held ? partialCandidate_ : std::string();
}

// The grammar maps any speech onto some phrase, so a phrase is only taken when it explains the utterance:
// little of the utterance lies outside it, and its sounds fit the audio well enough.
std::string Recognizer::Judge(double maxFrameCost) {
    std::int32_t score = 0;
    const char* hypothesis = ps_get_hyp(decoder_, &score);
    if (hypothesis == nullptr || *hypothesis == '\0')
        return {};
    long phraseFrames = 0;
    long phraseCost = 0;
    for (ps_seg_t* seg = ps_seg_iter(decoder_); seg != nullptr; seg = ps_seg_next(seg)) {
        if (IsFiller(ps_seg_word(seg)))
            continue;
        int first = 0, last = 0;
        ps_seg_frames(seg, &first, &last);
        std::int32_t acoustic = 0, language = 0, backoff = 0;
        ps_seg_prob(seg, &acoustic, &language, &backoff);
        phraseFrames += last - first + 1;
        phraseCost -= acoustic;
    }
    if (phraseFrames <= 0)
        return {};
    const long unmatched = long(ps_get_n_frames(decoder_)) - phraseFrames;
    const double costPerFrame = double(phraseCost) / double(phraseFrames);
    if (unmatched > model_->MaxUnmatchedFrames() || costPerFrame > maxFrameCost)
        return {};
    return hypothesis;
}

// A faint, fixed-seed noise floor: the acoustic model was trained on recordings that are never
// perfectly silent, and digital silence throws off both its silence model and the speech detector.
void Recognizer::AddNoise(std::vector<std::int16_t>& samples, std::size_t from) {
    const int floor = model_->NoiseFloor();
    if (floor <= 0)
        return;
    for (std::size_t i = from; i < samples.size(); ++i) {
        noiseState_ = noiseState_ * 1664525u + 1013904223u;
        const int noise = int((noiseState_ >> 16) % std::uint32_t(2 * floor + 1)) - floor;
        samples[i] =
            std::int16_t(std::clamp(int(samples[i]) + noise, int(std::numeric_limits<std::int16_t>::min()),
                                    int(std::numeric_limits<std::int16_t>::max())));
    }
}

const char* Recognizer::Result() {
    std::string text;
    if (ended_) {
        text = std::move(endedText_);
        ended_ = false;
        endedText_.clear();
    } else if (inSpeech_) {
        text = EndUtterance();
    }
    return Store("text", text);
}

const char* Recognizer::PartialResult() {
    return Store("partial", partial_);
}

const char* Recognizer::FinalResult() {
    std::string text = ended_ ? std::move(endedText_) : std::string();
    ended_ = false;
    endedText_.clear();
    auto append = [&text](const std::string& more) {
        if (!more.empty())
            text += (text.empty() ? "" : " ") + more;
    };
    while (Decode())
        append(endedText_);
    if (inSpeech_)
        append(EndUtterance());
    Reset();
    return Store("text", text);
}

void Recognizer::Reset() {
    ps_end_utt(decoder_);
    StartUtterance();
    pending_.clear();
    pendingStart_ = 0;
    oddByte_ = false;
    frameEnergy_ = 0.0;
    frameFill_ = 0;
    ended_ = false;
    endedText_.clear();
    resampler_.Reset();
}

const char* Recognizer::Store(const char* key, const std::string& text) {
    answer_ = std::string("{\"") + key + "\" : " + nlohmann::json(text).dump() + "}";
    return answer_.c_str();
}

} // namespace services::speech
