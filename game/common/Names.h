#pragma once
// The names the whole game shares: teams, characters, spell IDs, object tags and stored preference keys.

#include <array>
#include <string>
#include <string_view>

namespace game {

namespace Teams {
inline constexpr std::string_view Red = "TeamRed";
inline constexpr std::string_view Blue = "TeamBlue";
inline constexpr std::string_view Spectator = "Spectator";
inline constexpr std::string_view None = "None";
inline constexpr std::string_view Contested = "Consisted"; // both teams stand in the arena
inline constexpr std::string_view Draw = "Draw";
} // namespace Teams

namespace Characters {
inline constexpr std::string_view MrFrog = "Mr Frog"; // Jump
inline constexpr std::string_view Switch = "Switch";
inline constexpr std::string_view Mask = "Mask";
} // namespace Characters

namespace SpellIds {
inline constexpr std::string_view BlackHole = "BlackHole";
inline constexpr std::string_view FlameBall = "FlameBall";
inline constexpr std::string_view HealingBall = "HealingBall";
inline constexpr std::string_view BeamPoint = "BeamPoint";
inline constexpr std::string_view FlameThrough = "FlameThrough";
inline constexpr std::string_view Faster = "Faster";
inline constexpr std::string_view IamBetter = "IamBetter";
inline constexpr std::array<std::string_view, 7> All = {BlackHole,    FlameBall, HealingBall, BeamPoint,
                                                        FlameThrough, Faster,    IamBetter};
// An owned spell is stored as "Spell%" followed by its ID; an equipped one as the bare ID.
inline constexpr std::string_view OwnedPrefix = "Spell%";
inline std::string Owned(std::string_view id) {
    return std::string(OwnedPrefix) + std::string(id);
}
} // namespace SpellIds

namespace Tags {
inline constexpr std::string_view Player = "Player";
inline constexpr std::string_view Ground = "Ground";
inline constexpr std::string_view Wall = "Wall";
inline constexpr std::string_view Object = "Object";
inline constexpr std::string_view Arena = "Arena";
inline constexpr std::string_view Main = "Main";
inline constexpr std::string_view Fake = "Fake";
inline constexpr std::string_view NotGood = "NotGood";
} // namespace Tags

namespace PrefKeys {
inline constexpr std::string_view LogIn = "LogIn"; // "C" once signed in
inline constexpr std::string_view IdPlayer = "IdPlayer";
inline constexpr std::string_view Nick = "Nick";
inline constexpr std::string_view Points = "Points";
inline constexpr std::string_view SignedIn = "C";
} // namespace PrefKeys

namespace Scenes {
inline constexpr int Menu = 0;
inline constexpr int Arena = 1;
inline constexpr int SpeechTest = 2;
} // namespace Scenes

} // namespace game
