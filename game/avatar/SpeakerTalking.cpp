/*
 * Drives a character's mouth from two flags: Update compares speakok, what was reported, with
 * speak, what is running, and acts only when they differ. The speaking routine poses the mouth
 * through TalkPose and then starts itself again under the same name, so StopRoutine with that name
 * ends whichever cycle is current. Turns and moves go through tweens, while the moustache goes
 * through animator bools.
 */
#include "game/avatar/SpeakerTalking.h"

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/media/Animator.h"
#include "engine/tween/TweenService.h"
#include "game/avatar/PlayerManager.h"
#include "game/common/Names.h"

namespace game {

namespace {

constexpr float kPoseSeconds = 0.5f; // every mouth move is a tween of this length
constexpr double kHalfCycle = 0.25;  // a talking pose is held this long
constexpr size_t kFrogMouth = 0, kMaskMouth = 2;

// Local Euler rotations of the "Mr Frog" mouth.
constexpr engine::Vector3 kFrogTalkA = {60.946f, -519.656f, -525.044f};
constexpr engine::Vector3 kFrogTalkB = {62.55f, -532.555f, -535.435f};
constexpr engine::Vector3 kFrogRest = {98.16199f, -291.068f, -298.025f};
constexpr engine::Vector3 kFrogOpen = {142.213f, -347.179f, -350.875f};
// Local positions of the "Mask" mouth.
constexpr engine::Vector3 kMaskRest = {-0.033f, 0.125f, 0.891f};
constexpr engine::Vector3 kMaskOpen = {0.174f, 0.125f, 0.891f};

// Gives null for a missing avatar, a list too short for the index or an empty slot, so callers
// test only the result.
engine::GameObject* MouthOf(const PlayerManager* avatar, size_t index) {
    if (!avatar || index >= avatar->mouthes.size())
        return nullptr;
    return avatar->mouthes[index].Get();
}

bool Plays(const PlayerManager* avatar, std::string_view character) {
    return avatar && avatar->character == character;
}

} // namespace

void SpeakerTalking::Update() {
    if (speakok && !speak) {
        StartRoutine("speaking", &SpeakerTalking::speaking);
    } else if (!speakok && speak) {
        StopRoutine("speaking");
        PutMouthAtRest();
        speak = false;
    }
}

engine::Routine SpeakerTalking::speaking() {
    // Raised before the first wait, so the next Update sees a running cycle and does not start a
    // second one.
    speak = true;
    TalkPose(Mouth::TalkA);
    co_await engine::Wait(kHalfCycle);
    if (!speakok) {
        // speak stays true here, so Update still finds the flags different and puts the mouth at
        // rest.
        StopRoutine("speaking");
        co_return;
    }
    // A turn takes 0.5 s but the next pose replaces it after 0.25 s, so the "Mr Frog" mouth
    // reverses partway instead of reaching either talking pose.
    TalkPose(Mouth::TalkB);
    co_await engine::Wait(kHalfCycle);
    if (speakok) {
        TalkPose(Mouth::TalkA);
        StartRoutine("speaking", &SpeakerTalking::speaking);
    } else {
        MaskBools(false);
        StopRoutine("speaking");
    }
}

void SpeakerTalking::speakm() {
    PoseMouth(Mouth::Open);
    StartRoutine("speaking", &SpeakerTalking::speaking);
    speak = true;
}

void SpeakerTalking::speako() {
    StopRoutine("speaking");
    PutMouthAtRest();
    speak = false;
}

// "Mr Frog" turns its mouth; "Mask" moves its mouth to the rest or the open place.
void SpeakerTalking::PoseMouth(Mouth pose) {
    const PlayerManager* avatar = playerm.Get();
    engine::TweenService& tweens = world().Service<engine::TweenService>();
    if (Plays(avatar, Characters::MrFrog)) {
        if (engine::GameObject* mouth = MouthOf(avatar, kFrogMouth)) {
            const engine::Vector3 to = pose == Mouth::TalkA   ? kFrogTalkA
                                       : pose == Mouth::TalkB ? kFrogTalkB
                                       : pose == Mouth::Open  ? kFrogOpen
                                                              : kFrogRest;
            tweens.Kill(mouth->transform()); // the newest pose wins
            tweens.LocalRotate(mouth->transform(), to, kPoseSeconds);
        }
    } else if (Plays(avatar, Characters::Mask) && (pose == Mouth::Rest || pose == Mouth::Open)) {
        // Only Rest and Open move this mouth, 0.207 apart along local x; the talking poses reach
        // it through MaskBools.
        if (engine::GameObject* mouth = MouthOf(avatar, kMaskMouth)) {
            tweens.Kill(mouth->transform());
            tweens.LocalMove(mouth->transform(), pose == Mouth::Open ? kMaskOpen : kMaskRest, kPoseSeconds);
        }
    }
}

// A talking pose: the "Mr Frog" mouth turns to it, the "Mask" mouth shows its moustache.
void SpeakerTalking::TalkPose(Mouth pose) {
    if (Plays(playerm.Get(), Characters::MrFrog))
        PoseMouth(pose);
    else if (Plays(playerm.Get(), Characters::Mask))
        MaskBools(true);
}

// Both idle bools are cleared whether talk starts or stops, so "Mustache" alone carries the
// difference.
void SpeakerTalking::MaskBools(bool talking) {
    engine::GameObject* mouth = MouthOf(playerm.Get(), kMaskMouth);
    engine::Animator* animator = mouth ? mouth->GetComponent<engine::Animator>() : nullptr;
    if (!animator)
        return;
    animator->SetBool("Mustache", talking);
    animator->SetBool("idlemusfake", false);
    animator->SetBool("idlemusnormal", false);
}

// The moustache is dropped through the animator, then the tween to rest replaces one still running
// on the mouth.
void SpeakerTalking::PutMouthAtRest() {
    if (Plays(playerm.Get(), Characters::Mask))
        MaskBools(false);
    PoseMouth(Mouth::Rest);
}

} // namespace game
