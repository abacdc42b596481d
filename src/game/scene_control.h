// Small helpers the scenes' controllers share (the playing ones, GameSceneManager and
// TimeSceneManager, and the home scene's HomeSceneManager and OptionManager), so that a
// rule of the scene's sound or of a scene switch lives in one place:
//
// [SECTION] Objects      showing layers and their children, HUD texts, the piece's state
// [SECTION] Pause        pause and resume of a playing scene
// [SECTION] Sound        the sound switch kept in step with the stored setting
// [SECTION] Switching    the loading overlay and going to another scene
#pragma once
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "play/player_sliding.h"

class AudioSource;
class Text;
class Toggle;

namespace SceneControl {

// [SECTION] Objects ----------------------------------------------------------------------

// Shows or hides `o` (nothing when it is not set).
void Show(const Ref<GameObject>& o, bool on);
// Shows or hides child `index` of `o`.
void ShowChild(const Ref<GameObject>& o, int index, bool on);
void SetText(const Ref<Text>& t, const std::string& s);
// A result's toast (scenes' ResultToast) says `text`, one line or more, on its caption,
// the pill sized to it ("+1 hint" alone on a short one); with no text it is hidden.
void ShowToast(const Ref<GameObject>& toast, const std::string& text);
// The controllers write the piece's state directly when they pause, resume, clear or fail.
void SetPiece(PlayerSliding::GameState state);

// [SECTION] Pause ------------------------------------------------------------------------

// The pause of both playing controllers (their GameState enums share names and numbers).
// Only in Play: the controller pauses, the piece stops taking swipes, `menu` shows and
// game time stops (clock, waits and fades stand).
template <class GameState>
void Pause(GameState& state, const Ref<GameObject>& menu) {
  if (state != GameState::Play) return;
  state = GameState::Pause;
  SetPiece(PlayerSliding::GameState::Ready);
  Show(menu, true);
  Time::SetTimeScale(0);
}
// Only in Pause: `menu` goes, game time runs again and the piece waits for swipes.
template <class GameState>
void Resume(GameState& state, const Ref<GameObject>& menu) {
  if (state != GameState::Pause) return;
  Show(menu, false);
  Time::SetTimeScale(1);
  state = GameState::Play;
  SetPiece(PlayerSliding::GameState::Wait);
}

// [SECTION] Sound ------------------------------------------------------------------------

// Sound is on while the stored setting reads true (an absent setting counts as on).
bool SoundOn();
// At a scene's start: writes the setting's default when it is absent, then sets the
// switch from it without a change event.
void SetUpSoundSwitch(Toggle* toggle);
// The switch changed (or, with no switch, the stored setting stands): stores its state
// and sets the source's volume to 1 or 0.
void ApplySoundSwitch(const Toggle* toggle, AudioSource* source);
// The source's volume from the stored setting.
void ApplyStoredSound(AudioSource* source);
// Puts clip `index` on `source` and plays it; nothing for an index without a clip.
void PlayClip(AudioSource* source, const std::vector<AudioClipRef>& clips, int index);

// [SECTION] Switching --------------------------------------------------------------------

// Whether the running game has a scene of that name.
bool HasScene(const std::string& name);
// True when `name` can be gone to; otherwise logs that it cannot and quits the game (a
// build without the home scene), so that no overlay is left covering a scene that stays.
bool SceneOrQuit(const std::string& name);
// Shows the loading overlay and fades it in (true) or out (false) ("StartAlpha").
void FadeLoading(const Ref<GameObject>& layer, bool fadeIn);

}  // namespace SceneControl
