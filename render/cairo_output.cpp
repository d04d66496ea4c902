// cairo's surfaces written through a stream into the output file; an SVG is
// held until it is whole, for its comment.
#include "render/cairo_output.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace {

// The length check comes first because the comparison starts that many bytes before the end of
// path, which for a shorter path would lie before its beginning.
bool ends_with(const std::string& path, const char* ending) {
  const size_t length = std::strlen(ending);
  if (path.size() < length) return false;
  return strncasecmp(path.c_str() + path.size() - length, ending, length) == 0;
}

// Cairo calls this for each piece of the document it produces; closure is the string write_vector
// passed in, which has to outlive the surface.
cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

PictureFormat picture_format(const std::string& path) {
  if (ends_with(path, ".svg")) return PictureFormat::svg;
  if (ends_with(path, ".pdf")) return PictureFormat::pdf;
  return PictureFormat::png;
}

PngWrite write_surface_png(std::FILE* file, cairo_surface_t* surface, bool alpha, unsigned threads,
                           const std::atomic<bool>& stop,
                           const std::function<void(uint32_t rows_done)>& progress) {
  // Drawing that cairo still holds back must reach the pixel memory before the rows are read from
  // it directly.
  cairo_surface_flush(surface);
  const auto width = static_cast<uint32_t>(cairo_image_surface_get_width(surface));
  const auto height = static_cast<uint32_t>(cairo_image_surface_get_height(surface));
  const auto stride = static_cast<size_t>(cairo_image_surface_get_stride(surface));
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const uint32_t pixel_bytes = alpha ? 4 : 3;
  return write_png_bands(
      file, width, height, pixel_bytes, threads,
      [&](uint32_t y, uint8_t* row) {
        const auto* pixels = reinterpret_cast<const uint32_t*>(data + stride * y);
        for (uint32_t x = 0; x < width; ++x) {
          const uint32_t p = pixels[x];
          // Without alpha the top byte is ignored, as RGB24 leaves it undefined, and the colours
          // go out unchanged.
          const uint32_t a = alpha ? p >> 24 : 255;
          uint8_t* out = row + size_t{x} * pixel_bytes;
          for (unsigned c = 0; c < 3; ++c) {
            const uint32_t v = (p >> (16 - 8 * c)) & 0xffu;
            // Cairo stores colours multiplied by alpha, so this divides it out again, with a / 2
            // for rounding: v = 64 at a = 128 gives (16320 + 64) / 128 = 128. A fully transparent
            // pixel becomes 0 and never reaches the division.
            out[c] = static_cast<uint8_t>(a == 0 ? 0 : a == 255 ? v : (v * 255 + a / 2) / a);
          }
          if (alpha) out[3] = static_cast<uint8_t>(a);
        }
      },
      stop, progress);
}

PngWrite write_vector(std::FILE* file, PictureFormat format, uint32_t width, uint32_t height,
                      const std::function<std::optional<uint64_t>(cairo_t*)>& draw) {
  std::string document;
  cairo_surface_t* surface =
      format == PictureFormat::svg
          ? cairo_svg_surface_create_for_stream(append, &document, width, height)
          : cairo_pdf_surface_create_for_stream(append, &document, width, height);
  cairo_t* cr = cairo_create(surface);
  const std::optional<uint64_t> outlines = draw(cr);
  const std::string count = std::to_string(outlines.value_or(0)) + " outlines";
  // The count is known only after draw, and the metadata must be set before the surface is
  // finished.
  if (format == PictureFormat::pdf) {
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_SUBJECT, count.c_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "arboria-render");
    // Cairo would otherwise stamp the current time, making the bytes differ from run to run.
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, "2000-01-01T00:00:00Z");
  }
  cairo_destroy(cr);
  // Finishing sends the rest of the document through append, so the status is read after it, and
  // document is complete only from here on.
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  // Tested before the status, so a stopped drawing counts as stopped even if cairo failed too;
  // nothing has gone to file yet.
  if (!outlines) return PngWrite::stopped;
  if (status != CAIRO_STATUS_SUCCESS) {
    // A cairo status sets no errno, so one is chosen here for the caller to report.
    errno = status == CAIRO_STATUS_NO_MEMORY ? ENOMEM : EIO;
    return PngWrite::failed;
  }
  if (format == PictureFormat::svg) {
    // After the XML declaration, where a comment may stand.
    const size_t declaration = document.find("?>");
    const size_t at = declaration == std::string::npos ? 0 : declaration + 2;
    document.insert(at, "\n<!-- " + count + " -->");
  }
  // Success means that stdio took all the bytes; flushing and closing file stay with the caller.
  if (std::fwrite(document.data(), 1, document.size(), file) != document.size()) {
    return PngWrite::failed;
  }
  return PngWrite::written;
}
