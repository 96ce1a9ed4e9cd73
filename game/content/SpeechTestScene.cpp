#include "game/content/SpeechTestScene.h"

#include <string>

#include "engine/core/World.h"
#include "engine/media/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/common/GameSettings.h"
#include "game/lobby/ExitMode.h"
#include "game/lobby/GameMM.h"
#include "game/voice/AudioPlayer.h"
#include "game/voice/AudioRecorder.h"
#include "game/voice/SpeechRecognizerB.h"

namespace game {

namespace {

engine::Text& Label(engine::World& world, std::string name, engine::Transform& parent, std::string text) {
    engine::Text& label = world.CreateObject(std::move(name), &parent).AddComponent<engine::Text>();
    label.text = std::move(text);
    return label;
}

template <class C, class Action>
void AddButton(engine::World& world, std::string name, engine::Transform& parent, std::string caption,
               C& target, Action action) {
    engine::GameObject& object = world.CreateObject(std::move(name), &parent);
    Label(world, "Text", object.transform(), std::move(caption));
    object.AddComponent<engine::Button>().onClick.AddListener([ref = engine::Ref<C>(target), action] {
        if (ref)
            action(*ref);
    });
}

} // namespace

// A page where the player tries the voice commands outside a match: what the recognizer heard shows in
// "Result". The way back goes to the menu, slowly through GameMM's leaving text or at once through ExitMode.
void BuildSpeechTestScene(engine::World& world) {
    engine::GameObject& canvasObject = world.CreateObject("Canvas");
    canvasObject.AddComponent<engine::Canvas>();
    engine::Transform& canvas = canvasObject.transform();

    engine::GameObject& page = world.CreateObject("Lobby", &canvas);
    Label(world, "Title", page.transform(), "Speech test: say a spell");
    engine::Text& result = Label(world, "Result", page.transform(), "");

    // What the recognizer hears: the microphone, or a prepared clip given to the clip player's source
    // (its controls start, stop and pause it); the last of them to be ready feeds the recognizer.
    SpeechRecognizerB& recognizer = world.CreateObject("SpeechRecognizer").AddComponent<SpeechRecognizerB>();
    recognizer.newtextres = result;
    auto feed = [ref = engine::Ref<SpeechRecognizerB>(recognizer)](Kavrin::IAudioProvider& provider) {
        if (ref)
            ref->OnDataProviderReady(provider);
    };
    AudioRecorder& microphone = world.CreateObject("Microphone").AddComponent<AudioRecorder>();
    microphone.MicrophoneIndex = GameSettings::Of(world).microphoneIndex;
    microphone.MicReady.AddListener(feed);
    engine::GameObject& clipObject = world.CreateObject("ClipPlayer");
    AudioPlayer& clip = clipObject.AddComponent<AudioPlayer>();
    clip.audioSource = clipObject.AddComponent<engine::AudioSource>();
    clip.AudioReady.AddListener(feed);
    AddButton(world, "PlayClip", page.transform(), "Play clip", clip, [](AudioPlayer& p) { p.OnStart(); });
    AddButton(world, "StopClip", page.transform(), "Stop clip", clip, [](AudioPlayer& p) { p.OnStop(); });
    AddButton(world, "PauseClip", page.transform(), "Pause clip", clip, [](AudioPlayer& p) { p.Pause(); });

    engine::Text& leaving = Label(world, "LobbyText", canvas, "Back to the menu...");
    leaving.gameObject().SetActive(false);

    GameMM& back = world.CreateObject("GameMM").AddComponent<GameMM>();
    back.Lobby = page;
    back.LobbyText = leaving;
    AddButton(world, "BackButton", page.transform(), "Back", back, [](GameMM& m) { m.GoLobby(); });

    ExitMode& exit = world.CreateObject("ExitMode").AddComponent<ExitMode>();
    AddButton(world, "ExitButton", page.transform(), "Menu", exit, [](ExitMode& m) { m.ExitModeV(); });
}

} // namespace game
