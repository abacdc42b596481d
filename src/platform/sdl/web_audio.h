// The browser's audio device (the WebAssembly build): the game's mixer, fed at the end
// of each frame to the page's player, an audio worklet on the browser's audio thread
// (audio-worklet.js beside index.html). The frame loop mixes what is due (AudioFeed:
// up to its lead past the player's clock) and posts it as one block of interleaved
// stereo floats, handed over with the message, not copied again; no memory is shared,
// so the page needs no special headers from its server. The player plays each sample at
// its frame: a busy frame leaves it silence, never a backlog.
//
// The mixer runs at the SDL device's rate (44100 Hz, stereo floats); the page asks the
// browser for an audio context at that rate, which the browser brings to the speaker's.
// A browser that gives another rate gets the mixer at its rate.
//
// The page (web_audio.js) makes the audio context at the first touch, click or key
// (browsers allow sound no sooner; at once when one came before the device opened);
// until it plays, nothing is sent, and the sounds played meanwhile wait at most the
// feed's lead. A browser without audio worklets (an old one, or a page over plain http
// from another address: worklets need a secure page) plays the same blocks through a
// script processor on the page's thread, and says so once in the console.
//
// The page's figures (Module.mazeStats.audio): the feed's mean and worst cost a frame in
// milliseconds, the blocks and frames sent and the frames skipped by late frames.
#pragma once

#include "platform/audio/audio_feed.h"
#include "platform/audio/audio_source.h"

class WebAudioDevice : public AudioOutput {
 public:
  WebAudioDevice();
  ~WebAudioDevice() override;
  WebAudioDevice(const WebAudioDevice&) = delete;
  WebAudioDevice& operator=(const WebAudioDevice&) = delete;

  void Play(AudioClipRef clip, float volume, int channel) override;
  void Stop(int channel) override;
  // Once a frame, after the frame's plays: sends the player what is due.
  void Poll();

 private:
  void Publish() const;
  AudioFeed feed_;
  bool configured_ = false;  // the feed has the player's rate and buffering
  double last_ = -1;         // when Poll last ran (ms)
  long long polls_ = 0;
  double costSum_ = 0, costMax_ = 0;
};
