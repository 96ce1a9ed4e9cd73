/*
 * Builds a model from its folder in one pass through Load, in a fixed order: the config gives the
 * paths, the phrase list gives the words to pronounce, and the grammar joins the phrases. The
 * first step that fails fills error and Load returns null, so a half-built model is not handed
 * out. Phrase words keep their spelling from the phrase list in the grammar, the phrase set and
 * the pronunciation list; their lower-case form serves just to look them up in the dictionary.
 */
#include "services/speech/SpeechModel.h"

#include <cctype>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "services/speech/EngineLog.h"

namespace services::speech {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kRightQuote = "\xE2\x80\x99"; // ’ as the command table writes "she’ll"

// Carriage return counts as blank, so files with Windows line ends read the same. Text of blanks
// alone gives an empty string.
std::string Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

std::vector<std::string> SplitWords(std::string_view text) {
    std::vector<std::string> words;
    std::istringstream in{std::string(text)};
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// Phrase words are letters, digits, apostrophes (plain or ’) and hyphens, so they can stand in the grammar.
bool IsPhraseWord(std::string_view word) {
    // Walks bytes, not characters: the curly apostrophe is three bytes in UTF-8 and is stepped
    // over whole. Grammar signs such as | ; [ and < are refused here, since BuildGrammar pastes
    // the words in without escaping them.
    for (std::size_t i = 0; i < word.size();) {
        const unsigned char c = word[i];
        if (std::isalnum(c) || c == '\'' || c == '-') {
            ++i;
        } else if (word.substr(i, kRightQuote.size()) == kRightQuote) {
            i += kRightQuote.size();
        } else {
            return false;
        }
    }
    return !word.empty();
}

// How a phrase word is spelled in the dictionary: lower case, with the plain apostrophe.
std::string DictionaryKey(std::string_view word) {
    std::string key;
    for (std::size_t i = 0; i < word.size();) {
        if (word.substr(i, kRightQuote.size()) == kRightQuote) {
            key += '\'';
            i += kRightQuote.size();
        } else {
            key += char(std::tolower(static_cast<unsigned char>(word[i])));
            ++i;
        }
    }
    return key;
}

// "fireball(2)" -> "fireball".
std::string BaseWord(std::string_view entry) {
    const auto paren = entry.find('(');
    // A parenthesis at the very start is part of the entry itself, not the mark of a second
    // pronunciation, so such an entry is kept whole.
    if (paren != std::string_view::npos && paren > 0 && entry.back() == ')')
        return std::string(entry.substr(0, paren));
    return std::string(entry);
}

// Reads "word phones..." lines, keeping the entries whose base word `wanted` accepts.
bool ReadDictionary(const fs::path& file, const std::function<bool(const std::string&)>& wanted,
                    const std::function<void(const std::string&, const std::string&)>& keep) {
    std::ifstream in(file);
    if (!in)
        return false;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        const auto space = line.find_first_of(" \t");
        if (space == std::string::npos)
            continue;
        // Variants such as "fireball(2)" reach keep under "fireball", in file order, so keep can
        // run several times for one word.
        const std::string base = BaseWord(std::string_view(line).substr(0, space));
        if (!wanted(base))
            continue;
        const std::string phones = Trim(std::string_view(line).substr(space));
        if (!phones.empty())
            keep(base, phones);
    }
    return true;
}

fs::path Resolve(const fs::path& folder, const std::string& value) {
    const fs::path path(value);
    return path.is_absolute() ? path : folder / path;
}

// A missing key succeeds and leaves value as it was, so the caller puts the default there first. A
// key that is present but null, empty or of another type is an error.
bool ReadString(const nlohmann::json& config, const char* key, std::string& value, std::string& error) {
    if (!config.contains(key))
        return true;
    if (!config[key].is_string() || config[key].get<std::string>().empty()) {
        error = std::string("\"") + key + "\" must be a non-empty string";
        return false;
    }
    value = config[key].get<std::string>();
    return true;
}

// As with ReadString, a missing key keeps the default. Both limits and value must deduce the same
// Number, so limits for a double are written 0.0 and not 0. The range is checked before
// conversion: for an int from 5 to 300, 30.7 is accepted and stored as 30, while 300.5 is refused.
template <typename Number>
bool ReadNumber(const nlohmann::json& config, const char* key, Number low, Number high, Number& value,
                std::string& error) {
    if (!config.contains(key))
        return true;
    const auto& item = config[key];
    if (!item.is_number() || item.get<double>() < double(low) || item.get<double>() > double(high)) {
        error = std::string("\"") + key + "\" must be a number from " + std::to_string(low) + " to " +
                std::to_string(high);
        return false;
    }
    value = item.get<Number>();
    return true;
}

} // namespace

std::shared_ptr<const SpeechModel> SpeechModel::Load(const fs::path& folder, std::string& error) {
    // Comes before any other work on the model, so it takes effect ahead of whatever the steps
    // below log.
    QuietOnFirstUse();
    auto model = std::shared_ptr<SpeechModel>(new SpeechModel());
    fs::path phrases, own, dictionary;
    if (!model->ReadConfig(folder, phrases, own, dictionary, error))
        return nullptr;
    if (!model->ReadPhrases(phrases, error))
        return nullptr;
    if (!model->FindPronunciations(own, dictionary, error))
        return nullptr;
    model->BuildGrammar();
    return model;
}

bool SpeechModel::ReadConfig(const fs::path& folder, fs::path& phrases, fs::path& own, fs::path& dictionary,
                             std::string& error) {
    std::error_code ec;
    const fs::path configFile = folder / kConfigName;
    if (!fs::is_regular_file(configFile, ec)) {
        error = "no " + std::string(kConfigName) + " in model folder " + folder.string();
        return false;
    }
    std::ifstream in(configFile);
    // With exceptions turned off, malformed text gives a discarded value instead of a throw, and
    // the test below turns it into an error message.
    const nlohmann::json config = nlohmann::json::parse(in, nullptr, false);
    if (config.is_discarded() || !config.is_object()) {
        error = configFile.string() + " is not a JSON object";
        return false;
    }
    std::string engine = "vocantis-speech";
    std::string acoustic = kDefaultAcousticModel, dict = kDefaultDictionary;
    std::string phraseFile = "phrases.txt", ownFile = "pronunciations.dict";
    // The chain stops at the first bad setting, so error names that one alone, and the file name
    // is put in front of it once. Numbers go straight into the members, whose initial values are
    // the defaults.
    if (!ReadString(config, "engine", engine, error) ||
        !ReadString(config, "acousticModel", acoustic, error) ||
        !ReadString(config, "dictionary", dict, error) || !ReadString(config, "phrases", phraseFile, error) ||
        !ReadString(config, "pronunciations", ownFile, error) ||
        !ReadNumber(config, "noiseFloor", 0, 4000, noiseFloor_, error) ||
        !ReadNumber(config, "endSilenceFrames", 5, 300, endSilenceFrames_, error) ||
        !ReadNumber(config, "maxUnmatchedFrames", 0, 100000, maxUnmatchedFrames_, error) ||
        !ReadNumber(config, "maxFrameCost", 0.0, 1e9, maxFrameCost_, error) ||
        !ReadNumber(config, "partialMaxFrames", 0, 100000, partialMaxFrames_, error) ||
        !ReadNumber(config, "partialPauseFrames", 1, 300, partialPauseFrames_, error) ||
        !ReadNumber(config, "partialQuietDecibels", 1.0, 90.0, partialQuietDecibels_, error) ||
        !ReadNumber(config, "partialMaxFrameCost", 0.0, 1e9, partialMaxFrameCost_, error) ||
        !ReadNumber(config, "partialStableFrames", 0, 300, partialStableFrames_, error)) {
        error = configFile.string() + ": " + error;
        return false;
    }
    if (engine != "vocantis-speech") {
        error = configFile.string() + ": model is for engine \"" + engine + "\"";
        return false;
    }
    const fs::path acousticDir = Resolve(folder, acoustic);
    // The mdef file, the model definition in a Sphinx acoustic model folder, stands for the whole
    // folder here. The phrase list and the dictionaries are not checked until they are opened.
    if (!fs::is_regular_file(acousticDir / "mdef", ec)) {
        error = "no acoustic model in " + acousticDir.string();
        return false;
    }
    acousticModel_ = acousticDir.string();
    phrases = Resolve(folder, phraseFile);
    own = Resolve(folder, ownFile);
    dictionary = Resolve(folder, dict);
    return true;
}

bool SpeechModel::ReadPhrases(const fs::path& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read phrase list " + file.string();
        return false;
    }
    for (std::string line; std::getline(in, line);) {
        const std::string text = Trim(line);
        if (text.empty() || text[0] == '#')
            continue;
        // Rebuilds the phrase with single spaces, so "cast   fireball" becomes "cast fireball" and
        // matches text whose words are joined by one space. One bad word refuses the whole list,
        // not just its line.
        std::string phrase;
        for (const auto& word : SplitWords(text)) {
            if (!IsPhraseWord(word)) {
                error = file.string() + ": \"" + text + "\" holds a character a phrase cannot have";
                return false;
            }
            phrase += (phrase.empty() ? "" : " ") + word;
        }
        // The set drops repeated phrases and answers IsPhrase; the vector keeps the order of the
        // file. The comparison is exact, so phrases that differ in case count as two.
        if (phraseSet_.insert(phrase).second)
            phrases_.push_back(phrase);
    }
    if (phrases_.empty()) {
        error = file.string() + " lists no phrase";
        return false;
    }
    return true;
}

// Gives every phrase word at least one pronunciation or fails. The folder's own file is asked
// first and replaces the dictionary for the words it lists: the two sets of variants are not
// merged.
bool SpeechModel::FindPronunciations(const fs::path& own, const fs::path& dictionary, std::string& error) {
    // Every distinct phrase word, in order of first use.
    std::vector<std::string> words;
    std::set<std::string> known;
    for (const auto& phrase : phrases_)
        for (const auto& word : SplitWords(phrase))
            if (known.insert(word).second)
                words.push_back(word);

    std::map<std::string, std::vector<std::string>> found; // phrase word -> its ways of saying it
    std::error_code ec;
    // The own file may be absent, but one that exists and cannot be opened is an error. Its
    // entries must match the phrase word exactly, case and apostrophe included, since known holds
    // the words as written.
    if (fs::exists(own, ec)) {
        const bool read = ReadDictionary(
            own, [&](const std::string& base) { return known.count(base) > 0; },
            [&](const std::string& base, const std::string& phones) { found[base].push_back(phones); });
        if (!read) {
            error = "cannot read pronunciations " + own.string();
            return false;
        }
    }
    // Several phrase words can share one key: "Fire" and "fire" both wait under "fire", and each
    // gets every pronunciation found there. "She’ll" waits under "she'll".
    std::map<std::string, std::vector<std::string>> byKey; // dictionary spelling -> phrase words lacking one
    for (const auto& word : words)
        if (!found.count(word))
            byKey[DictionaryKey(word)].push_back(word);
    // When the own file covers every word, the dictionary is not opened and need not exist.
    if (!byKey.empty()) {
        const bool read = ReadDictionary(
            dictionary, [&](const std::string& base) { return byKey.count(base) > 0; },
            [&](const std::string& base, const std::string& phones) {
                for (const auto& word : byKey[base])
                    found[word].push_back(phones);
            });
        if (!read) {
            error = "cannot read dictionary " + dictionary.string();
            return false;
        }
    }
    // Goes by words, not by the map, to keep the order of first use. A word without phones refuses
    // the model, because the grammar would name a word the decoder cannot say.
    for (const auto& word : words) {
        const auto it = found.find(word);
        if (it == found.end()) {
            error = "no pronunciation for \"" + word + "\" in " + own.string() + " or " + dictionary.string();
            return false;
        }
        // Variants are numbered afresh from their position: two ways of saying "fireball" become
        // "fireball" and "fireball(2)", whatever numbers the source file gave them.
        for (std::size_t i = 0; i < it->second.size(); ++i)
            pronunciations_.push_back(
                {i == 0 ? word : word + "(" + std::to_string(i + 1) + ")", it->second[i]});
    }
    return true;
}

void SpeechModel::BuildGrammar() {
    std::string alternatives;
    // In JSGF a sequence binds tighter than |, so "open door | cast fireball" needs no
    // parentheses. ReadPhrases has made sure that there is at least one phrase, so the rule is not
    // empty.
    for (const auto& phrase : phrases_)
        alternatives += (alternatives.empty() ? "" : " | ") + phrase;
    grammar_ = "#JSGF V1.0;\ngrammar commands;\n<command> = " + alternatives +
               ";\npublic <utterance> = [ <command> ];\n";
}

} // namespace services::speech
