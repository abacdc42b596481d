// The page's player of the game's sound (platform/sdl/web_audio.h), shipped beside
// index.html as audio-worklet.js. The frame loop posts blocks of mixed samples
// (interleaved stereo), each stamped with the frame of the audio clock it starts at; the
// player plays each sample at its frame, silence where it has none, and drops what comes
// after its time. Nothing is kept for later: the queue holds only what is still to come,
// at most a second of it, so a busy page starves the sound to silence, never to a backlog.
// Loaded as an audio worklet; a browser without worklets loads it into the page, which
// plays the same queue through a script processor.
class MazeSoundQueue {
  constructor() {
    this.blocks = []; // { start, next, samples }, in the order of their frames
    // For the page's test: blocks received, those with sound in them, frames played
    // from blocks, frames that came after their time, frames refused beyond the bound.
    this.counts = { blocks: 0, loud: 0, played: 0, late: 0, dropped: 0 };
  }

  // A block for the frames [start, start + samples.length / 2); `now`: the frame the
  // player plays next.
  push(start, samples, now, rate) {
    const c = this.counts;
    const frames = samples.length / 2;
    c.blocks++;
    if (samples.some((x) => x !== 0)) c.loud++;
    if (start + frames > now + rate) {
      c.dropped += frames;
      return;
    }
    this.blocks.push({ start, next: start, samples });
  }

  // Fills the frames [frame, frame + left.length) of both channels.
  render(frame, left, right) {
    left.fill(0);
    right.fill(0);
    const end = frame + left.length;
    const c = this.counts;
    while (this.blocks.length > 0) {
      const b = this.blocks[0];
      const blockEnd = b.start + b.samples.length / 2;
      if (b.next < frame) {
        const late = Math.min(frame, blockEnd) - b.next;
        c.late += late;
        b.next += late;
      }
      if (b.next >= blockEnd) {
        this.blocks.shift();
        continue;
      }
      if (b.next >= end) break;
      const stop = Math.min(blockEnd, end);
      for (let f = b.next; f < stop; ++f) {
        const k = 2 * (f - b.start);
        left[f - frame] = b.samples[k];
        right[f - frame] = b.samples[k + 1];
      }
      c.played += stop - b.next;
      b.next = stop;
      if (stop < blockEnd) break;
      this.blocks.shift();
    }
  }
}

if (typeof AudioWorkletProcessor === 'function') {
  registerProcessor('maze-sound', class extends AudioWorkletProcessor {
    constructor() {
      super();
      this.queue = new MazeSoundQueue();
      this.watched = false;
      this.reported = { at: 0, played: 0 };
      this.port.onmessage = (e) => {
        if (e.data === 'watch') {
          this.watched = true;
        } else {
          this.queue.push(e.data.start, e.data.samples, currentFrame, sampleRate);
        }
        this.report();
      };
    }

    // Watched, the counts go to the page after each block, and ten times a second while
    // blocks are being played.
    report() {
      if (!this.watched) return;
      this.reported = { at: currentFrame, played: this.queue.counts.played };
      this.port.postMessage(this.queue.counts);
    }

    process(inputs, outputs) {
      const out = outputs[0];
      this.queue.render(currentFrame, out[0], out[1] || out[0]);
      if (this.queue.counts.played !== this.reported.played && currentFrame - this.reported.at >= sampleRate / 10)
        this.report();
      return true;
    }
  });
} else {
  globalThis.MazeSoundQueue = MazeSoundQueue;
}
