// The film encoder: a module of its own over FFmpeg's libraries, which render
// loads only when it writes a film into a file. Those libraries bring in over
// a hundred more, which every start of render would otherwise load and link
// for nothing: no picture needs them. Plain C calls, so that the module and
// render share nothing but these declarations.
#pragma once
#include <cstdint>
#include <cstdio>

struct FilmEncoder;

// Raised whenever a call below changes, so that render refuses a module of
// another interface instead of calling into it.
constexpr uint32_t film_encoder_interface = 1;

constexpr int film_frame_rate = 30;

// The module's only visible symbols (it is built with the others hidden).
extern "C" {
#pragma GCC visibility push(default)
uint32_t arboria_film_interface();
// An encoder writing onto file, which is open: VP9 in WebM if webm, else H.264 in
// MP4. Nullptr with why not in problem.
FilmEncoder* arboria_film_open(std::FILE* file, bool webm, uint32_t width, uint32_t height,
                               const char** problem);
// A frame of width * height * 3 bytes, rows top to bottom. False when encoding or writing fails.
bool arboria_film_add(FilmEncoder* encoder, const uint8_t* rgb);
// Flushes the encoder and writes the file's end. False when that fails.
bool arboria_film_finish(FilmEncoder* encoder);
void arboria_film_close(FilmEncoder* encoder);
#pragma GCC visibility pop
}
