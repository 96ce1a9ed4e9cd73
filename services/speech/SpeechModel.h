#pragma once
// A model folder of the game's own engine, read once: the config "speech.json", the phrase list and the
// pronunciations of every phrase word. Recognizers made from it share it read-only.
//
// speech.json:
//   "acousticModel"       PocketSphinx acoustic model folder (absolute, or relative to the model folder)
//   "dictionary"          pronunciation dictionary the phrase words are looked up in
//   "phrases"             phrase list, one phrase per line ('#' starts a comment line)
//   "pronunciations"      the folder's own pronunciations, tried before the dictionary
//   "noiseFloor"          peak of the faint noise mixed into the audio, so digital silence looks like a
//                         quiet room
//   "endSilenceFrames"    frames of silence (10 ms each) that end an utterance
//   "maxUnmatchedFrames"  an utterance with more frames than this outside its phrase is not a command
//   "maxFrameCost"        a phrase whose mean acoustic cost per frame is above this is not a command
// A phrase is also told while its utterance runs (a partial result) once the speaker pauses after it:
//   "partialMaxFrames"    an utterance longer than this many frames gets no partial result; 0: none ever
//   "partialPauseFrames"  frames that must have been quiet just before
//   "partialQuietDecibels" a frame is quiet when it is this far below the utterance's loudest frame
//   "partialMaxFrameCost" as maxFrameCost, on the audio so far
//   "partialStableFrames" frames for which the phrase must have stayed the same

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace services::speech {

struct Pronunciation {
    std::string word;   // as the decoder knows it: "fireball", or "fireball(2)" for a second way to say it
    std::string phones; // "F AY ER B AO L"
};

class SpeechModel {
public:
    static constexpr const char* kConfigName = "speech.json";
    static constexpr const char* kDefaultAcousticModel = "/usr/share/pocketsphinx/model/en-us/en-us";
    static constexpr const char* kDefaultDictionary =
        "/usr/share/pocketsphinx/model/en-us/cmudict-en-us.dict";

    // Null, with the reason in `error`, when the folder holds no usable model.
    static std::shared_ptr<const SpeechModel> Load(const std::filesystem::path& folder, std::string& error);

    const std::string& AcousticModel() const { return acousticModel_; }
    const std::vector<std::string>& Phrases() const { return phrases_; }
    const std::vector<Pronunciation>& Pronunciations() const { return pronunciations_; }
    // The JSGF grammar: one phrase per utterance, or none (noise and silence only).
    const std::string& Grammar() const { return grammar_; }

    int NoiseFloor() const { return noiseFloor_; }
    int EndSilenceFrames() const { return endSilenceFrames_; }
    int MaxUnmatchedFrames() const { return maxUnmatchedFrames_; }
    double MaxFrameCost() const { return maxFrameCost_; }
    int PartialMaxFrames() const { return partialMaxFrames_; }
    int PartialPauseFrames() const { return partialPauseFrames_; }
    double PartialQuietDecibels() const { return partialQuietDecibels_; }
    double PartialMaxFrameCost() const { return partialMaxFrameCost_; }
    int PartialStableFrames() const { return partialStableFrames_; }
    bool IsPhrase(const std::string& text) const { return phraseSet_.count(text) > 0; }

private:
    bool ReadConfig(const std::filesystem::path& folder, std::filesystem::path& phrases,
                    std::filesystem::path& ownPronunciations, std::filesystem::path& dictionary,
                    std::string& error);
    bool ReadPhrases(const std::filesystem::path& file, std::string& error);
    bool FindPronunciations(const std::filesystem::path& own, const std::filesystem::path& dictionary,
                            std::string& error);
    void BuildGrammar();

    std::string acousticModel_;
    std::vector<std::string> phrases_;
    std::vector<Pronunciation> pronunciations_;
    std::string grammar_;
    int noiseFloor_ = 96;
    int endSilenceFrames_ = 30;
    int maxUnmatchedFrames_ = 70;
    double maxFrameCost_ = 55.0;
    int partialMaxFrames_ = 170;
    int partialPauseFrames_ = 6;
    double partialQuietDecibels_ = 25.0;
    double partialMaxFrameCost_ = 45.0;
    int partialStableFrames_ = 4;
    std::set<std::string> phraseSet_;
};

} // namespace services::speech
