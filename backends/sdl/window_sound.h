// The beep of the window: a short tone through SDL audio, where there is a
// device; without one it stays silent.
#pragma once

// Starts a tone.
void sound_beep();
// True while a tone plays.
bool sound_playing();
// Closes the audio device once the tone is over, so that an idle program
// keeps no audio thread busy.
void sound_release_if_done();
