// Pictures that cairo draws, into render's output file: an image surface
// as a PNG through render's own writer, or an SVG or PDF document.
#pragma once
#include <cairo.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "render/output_file.h"
#include "render/picture_format.h"
#include "render/picture_png.h"

// By the file name's extension, in any case: .svg, .pdf, else PNG.
PictureFormat picture_format(const std::string& path);

// The rows of an ARGB32 or RGB24 image surface as 8-bit RGB (RGBA with alpha,
// un-premultiplied).
PngWrite write_surface_png(std::FILE* file, cairo_surface_t* surface, bool alpha, unsigned threads,
                           const std::atomic<bool>& stop,
                           const std::function<void(uint32_t rows_done)>& progress);

// A vector document of width x height points that draw fills; the SVG holds
// the comment "<!-- N outlines -->", the PDF says it as its subject. draw
// returns the outline count, or nothing when stopped.
PngWrite write_vector(std::FILE* file, PictureFormat format, uint32_t width, uint32_t height,
                      const std::function<std::optional<uint64_t>(cairo_t*)>& draw);
