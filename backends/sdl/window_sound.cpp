// The window's beep: the PC speaker's tone for the BEL character, 896 Hz for
// 31/64 of a second, played through SDL audio.
#include "backends/sdl/window_sound.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr int sample_rate_hz = 48000;
constexpr int tone_hz = 896;
constexpr int tone_samples = sample_rate_hz * 31 / 64;
constexpr int16_t tone_amplitude = 6000;
constexpr int fade_samples = 96;  // softens the edges so the tone does not click
// Silence after the tone: the device is closed when its queue runs dry, and
// what it still holds then is this, not the end of the tone.
constexpr int tail_samples = sample_rate_hz / 10;
constexpr int most_tones_queued = 2;  // a burst of beeps does not pile up

SDL_AudioDeviceID device = 0;
bool unavailable = false;  // tried once and failed: stay silent

std::vector<int16_t> make_tone() {
  std::vector<int16_t> tone(tone_samples + tail_samples, 0);
  for (int i = 0; i < tone_samples; ++i) {
    const bool high = (static_cast<int64_t>(i) * tone_hz * 2 / sample_rate_hz) % 2 == 0;
    const int edge = std::min({i, tone_samples - 1 - i, fade_samples});
    tone[static_cast<size_t>(i)] =
        static_cast<int16_t>((high ? tone_amplitude : -tone_amplitude) * edge / fade_samples);
  }
  return tone;
}

const std::vector<int16_t>& tone() {
  static const std::vector<int16_t> samples = make_tone();
  return samples;
}

bool open_device() {
  if (device != 0) return true;
  if (unavailable) return false;
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    unavailable = true;
    return false;
  }
  // With no device listed, opening the default one would only make the
  // sound library complain on standard error.
  if (SDL_GetNumAudioDevices(0) == 0) {
    unavailable = true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = sample_rate_hz;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 1024;
  device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (device == 0) {
    unavailable = true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  SDL_PauseAudioDevice(device, 0);
  return true;
}

}  // namespace

void sound_beep() {
  if (!open_device()) return;
  const uint32_t bytes = static_cast<uint32_t>(tone().size() * sizeof(int16_t));
  if (SDL_GetQueuedAudioSize(device) > bytes * (most_tones_queued - 1)) return;
  SDL_QueueAudio(device, tone().data(), bytes);
}

bool sound_playing() { return device != 0; }

void sound_release_if_done() {
  if (device == 0 || SDL_GetQueuedAudioSize(device) != 0) return;
  SDL_CloseAudioDevice(device);
  device = 0;
}
