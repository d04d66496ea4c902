// A film written by the film encoder module (render/film_encoder.h): VP9 in
// WebM or H.264 in MP4, by the file name's extension, 8-bit RGB frames turned
// into 4:2:0 video, into an output file that is already open (render's
// temporary file). The module is loaded by the first film that needs it.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

enum class FilmFormat { webm, mp4, folder };

// .webm or .mp4, in any case; a folder of numbered PNGs for any other name.
FilmFormat film_format(const std::string& path);

struct FilmEncoder;
struct FilmModule;

class FilmWriter {
 public:
  FilmWriter() = default;
  ~FilmWriter();
  FilmWriter(const FilmWriter&) = delete;
  FilmWriter& operator=(const FilmWriter&) = delete;

  // "" when the encoder is ready, else why not (the module missing, among others).
  std::string open(std::FILE* file, FilmFormat format, uint32_t width, uint32_t height);
  // A frame of width * height * 3 bytes, rows top to bottom. False when encoding or writing fails.
  bool add(const std::vector<uint8_t>& rgb);
  // Flushes the encoder and writes the file's end. False when that fails.
  bool finish();

 private:
  const FilmModule* module_ = nullptr;
  FilmEncoder* encoder_ = nullptr;
};
