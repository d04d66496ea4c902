// libavformat writes through an I/O context of our own onto the open file;
// libswscale turns RGB into the encoder's YUV. Frames are numbered from 0 at
// 30 a second. The encoders run on one thread, so that a film's bytes depend
// on nothing but its frames. Only the calls of film_encoder.h leave the module.
#include "render/film_encoder.h"

#include <memory>
#include <new>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace {

// libavformat gathers its output in a buffer of this size (65536 bytes) before it calls
// write_packet.
constexpr int io_buffer_bytes = 1 << 16;

// A short fwrite counts as a failure of the whole packet. libavformat expects either the full size
// or a negative error code back, so no partial count is passed on.
int write_packet(void* opaque, uint8_t* data, int size) {
  auto* file = static_cast<std::FILE*>(opaque);
  return std::fwrite(data, 1, static_cast<size_t>(size), file) == static_cast<size_t>(size)
             ? size
             : AVERROR(EIO);
}

// Muxers go back to fill in sizes and indexes once they are known, so the file must be seekable
// for that. AVSEEK_SIZE asks for the file's size instead of moving, and -1 says that it is not
// known here. AVSEEK_FORCE is a flag mixed into whence, which fseeko would not understand, so it
// is masked off.
int64_t seek(void* opaque, int64_t offset, int whence) {
  auto* file = static_cast<std::FILE*>(opaque);
  if (whence == AVSEEK_SIZE) return -1;
  if (fseeko(file, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE) != 0) return -1;
  return ftello(file);
}

}  // namespace

// Owns all the FFmpeg objects of one film. Every pointer starts as nullptr, so the destructor can
// run after set_up has stopped at any step. The file is not among them: it stays the caller's to
// close.
struct FilmEncoder {
  AVFormatContext* format = nullptr;
  AVIOContext* io = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  SwsContext* scale = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  int64_t next_frame = 0;
  uint32_t width = 0, height = 0;

  // avformat_free_context leaves an I/O context supplied from outside alone, so io is freed here
  // by hand. Its buffer is reached through io->buffer because libavformat may have replaced the
  // one first allocated.
  ~FilmEncoder() {
    av_packet_free(&packet);
    av_frame_free(&frame);
    sws_freeContext(scale);
    avcodec_free_context(&codec);
    if (format != nullptr) avformat_free_context(format);
    if (io != nullptr) {
      av_freep(&io->buffer);
      avio_context_free(&io);
    }
  }

  // Sends frame (nullptr: the end) and writes the packets that come out.
  bool send(const AVFrame* f) {
    if (avcodec_send_frame(codec, f) < 0) return false;
    for (;;) {
      // One frame in can give no packet or several, so packets are drawn until the encoder wants
      // more input (EAGAIN) or, after the nullptr frame, has given its last (AVERROR_EOF). Both
      // are success.
      const int got = avcodec_receive_packet(codec, packet);
      if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
      if (got < 0) return false;
      // Times leave the encoder in thirtieths of a second, but the muxer may have chosen another
      // unit for the stream. With WebM's milliseconds, frame 3 becomes 3 * 1000 / 30 = 100.
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      // This call takes over the packet's data and leaves the packet blank, so the same one serves
      // the next round.
      if (av_interleaved_write_frame(format, packet) < 0) return false;
    }
  }
};

namespace {

// Nullptr when e is ready, else why not.
const char* set_up(FilmEncoder& e, std::FILE* file, bool webm, uint32_t width, uint32_t height) {
  e.width = width;
  e.height = height;
  const AVCodec* codec = avcodec_find_encoder(webm ? AV_CODEC_ID_VP9 : AV_CODEC_ID_H264);
  if (codec == nullptr)
    return webm ? "this FFmpeg has no VP9 encoder" : "this FFmpeg has no H.264 encoder";
  if (avformat_alloc_output_context2(&e.format, nullptr, webm ? "webm" : "mp4", nullptr) < 0) {
    return "FFmpeg cannot write this kind of file";
  }
  // The buffer must come from av_malloc, as libavformat may free or replace it.
  auto* buffer = static_cast<unsigned char*>(av_malloc(io_buffer_bytes));
  e.io = avio_alloc_context(buffer, io_buffer_bytes, 1, file, nullptr, write_packet, seek);
  if (buffer == nullptr || e.io == nullptr) return "not enough memory for the film";
  e.format->pb = e.io;
  e.format->flags |= AVFMT_FLAG_BITEXACT;
  e.stream = avformat_new_stream(e.format, nullptr);
  e.codec = avcodec_alloc_context3(codec);
  e.frame = av_frame_alloc();
  e.packet = av_packet_alloc();
  if (e.stream == nullptr || e.codec == nullptr || e.frame == nullptr || e.packet == nullptr) {
    return "not enough memory for the film";
  }
  e.codec->width = static_cast<int>(width);
  e.codec->height = static_cast<int>(height);
  e.codec->pix_fmt = AV_PIX_FMT_YUV420P;
  e.codec->time_base = AVRational{1, film_frame_rate};
  e.codec->framerate = AVRational{film_frame_rate, 1};
  // At most 60 frames, two seconds, from one key frame to the next.
  e.codec->gop_size = film_frame_rate * 2;
  e.codec->thread_count = 1;
  e.codec->flags |= AV_CODEC_FLAG_BITEXACT;
  // Some containers, MP4 among them, keep the codec's headers in the file's header. The encoder
  // must know this before avcodec_open2.
  if (e.format->oformat->flags & AVFMT_GLOBALHEADER) e.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (webm) {
    av_opt_set(e.codec->priv_data, "deadline", "good", 0);
    av_opt_set_int(e.codec->priv_data, "cpu-used", 4, 0);
    av_opt_set_int(e.codec->priv_data, "crf", 24, 0);
    // With VP9, crf means constant quality only when the bit rate is 0; otherwise the rate would
    // act as a limit.
    e.codec->bit_rate = 0;
  } else {
    av_opt_set(e.codec->priv_data, "preset", "fast", 0);
    av_opt_set(e.codec->priv_data, "crf", "18", 0);
  }
  if (avcodec_open2(e.codec, codec, nullptr) < 0) return "FFmpeg cannot open its encoder";
  // Comes after avcodec_open2, which fills in the headers that are copied here.
  if (avcodec_parameters_from_context(e.stream->codecpar, e.codec) < 0) {
    return "FFmpeg cannot set up the film's stream";
  }
  // Only a wish: avformat_write_header may change it, which is why send rescales.
  e.stream->time_base = e.codec->time_base;
  if (avformat_write_header(e.format, nullptr) < 0) return "FFmpeg cannot write the film's header";
  e.frame->format = e.codec->pix_fmt;
  e.frame->width = e.codec->width;
  e.frame->height = e.codec->height;
  if (av_frame_get_buffer(e.frame, 0) < 0) return "not enough memory for the film";
  e.scale =
      sws_getContext(static_cast<int>(width), static_cast<int>(height), AV_PIX_FMT_RGB24,
                     static_cast<int>(width), static_cast<int>(height), AV_PIX_FMT_YUV420P,
                     SWS_BICUBIC | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr, nullptr);
  if (e.scale == nullptr) return "FFmpeg cannot convert the frames";
  return nullptr;
}

}  // namespace

uint32_t arboria_film_interface() { return film_encoder_interface; }

// On success the caller owns the encoder and must hand it to arboria_film_close. When set_up
// fails, the unique_ptr frees whatever was already made.
FilmEncoder* arboria_film_open(std::FILE* file, bool webm, uint32_t width, uint32_t height,
                               const char** problem) {
  av_log_set_level(AV_LOG_ERROR);  // not its notes on every encoder it opens
  std::unique_ptr<FilmEncoder> encoder(new (std::nothrow) FilmEncoder);
  *problem = encoder == nullptr ? "not enough memory for the film"
                                : set_up(*encoder, file, webm, width, height);
  return *problem == nullptr ? encoder.release() : nullptr;
}

bool arboria_film_add(FilmEncoder* encoder, const uint8_t* rgb) {
  FilmEncoder& e = *encoder;
  // The encoder may still hold the previous frame's pixels; this gives the frame a buffer of its
  // own before they are overwritten.
  if (av_frame_make_writable(e.frame) < 0) return false;
  const uint8_t* source[1] = {rgb};
  const int stride[1] = {static_cast<int>(e.width * 3)};
  sws_scale(e.scale, source, stride, 0, static_cast<int>(e.height), e.frame->data,
            e.frame->linesize);
  e.frame->pts = e.next_frame++;
  return e.send(e.frame);
}

bool arboria_film_finish(FilmEncoder* encoder) {
  FilmEncoder& e = *encoder;
  // The order matters: the encoder's delayed packets come first, then the trailer that indexes
  // them, then what is left in the I/O buffer.
  if (!e.send(nullptr)) return false;
  if (av_write_trailer(e.format) < 0) return false;
  avio_flush(e.io);
  // An earlier failure of write_packet is remembered in io->error, so it is caught here even if no
  // call returned it.
  return e.io->error >= 0;
}

void arboria_film_close(FilmEncoder* encoder) { delete encoder; }
