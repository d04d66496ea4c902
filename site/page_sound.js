// The beep: the PC speaker's 896 Hz for 31/64 s, through Web Audio, which
// browsers let a page start only once the visitor has pressed a key.

const tone = { hz: 896, seconds: 31 / 64, edgeSeconds: 0.002, volume: 0.06 };
let audio = null;  // null until the first key; false where there is no sound
let toneEnd = 0;

export function startSound() {
  if (audio === null) {
    try {
      audio = new AudioContext();
    } catch (e) {
      audio = false;
    }
  } else if (audio && audio.state === 'suspended') {
    audio.resume();
  }
}

export function beep() {
  if (!audio) return;
  const now = audio.currentTime;
  const start = Math.max(now, toneEnd);
  if (start > now + tone.seconds) return;  // a burst of beeps does not pile up
  const oscillator = audio.createOscillator();
  const gain = audio.createGain();
  oscillator.type = 'square';
  oscillator.frequency.value = tone.hz;
  // Soft edges, so that the tone does not click.
  const end = start + tone.seconds;
  gain.gain.setValueAtTime(0, start);
  gain.gain.linearRampToValueAtTime(tone.volume, start + tone.edgeSeconds);
  gain.gain.setValueAtTime(tone.volume, end - tone.edgeSeconds);
  gain.gain.linearRampToValueAtTime(0, end);
  oscillator.connect(gain).connect(audio.destination);
  oscillator.start(start);
  oscillator.stop(end);
  toneEnd = end;
}
