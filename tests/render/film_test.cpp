// Films: read back by FFmpeg's libraries with their frames counted, a folder
// of frames that starts and ends on the two designs' own posters, the same
// for any threads, and the films that cannot be made.
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "render/morph.h"
#include "tests/render/picture_file.h"
#include "tests/render/render_run.h"

namespace {

// The defaults are also the answer for a file that cannot be opened or decoded: no frames, no size
// and an empty codec name, so the caller's checks fail by themselves.
struct Decoded {
  int frames = 0;
  int width = 0, height = 0;
  std::string codec;
};

// Every frame of the file's video stream, decoded.
Decoded decode(const std::string& path) {
  Decoded seen;
  AVFormatContext* format = nullptr;
  // On failure FFmpeg frees the format context itself, and nothing else has been allocated yet, so
  // returning at once leaks nothing.
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return seen;
  const AVCodec* codec = nullptr;
  // Also picks the decoder that suits the stream. A negative result means there is no video
  // stream; the codec context then stays null and the decoding is passed over, while the clean-up
  // still runs.
  const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  AVCodecContext* context = stream >= 0 ? avcodec_alloc_context3(codec) : nullptr;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  if (context != nullptr &&
      avcodec_parameters_to_context(context, format->streams[stream]->codecpar) >= 0 &&
      avcodec_open2(context, codec, nullptr) >= 0) {
    seen.codec = codec->name;
    // Packets and frames do not pair up one to one: a packet may yield no frame or several. Frames
    // are therefore drawn until the decoder reports that it needs more input or is finished, both
    // negative results.
    const auto take = [&] {
      while (avcodec_receive_frame(context, frame) >= 0) {
        ++seen.frames;
        seen.width = frame->width;
        seen.height = frame->height;
      }
    };
    while (av_read_frame(format, packet) >= 0) {
      if (packet->stream_index == stream && avcodec_send_packet(context, packet) >= 0) take();
      // Needed for each packet read, those of other streams included, since the next read reuses
      // the same packet object.
      av_packet_unref(packet);
    }
    // A null packet tells the decoder that the input has ended, so it hands over frames it was
    // still holding back. Without this and the take after it, the count could fall short.
    avcodec_send_packet(context, nullptr);
    take();
  }
  // These calls accept pointers that are still null, so the same four lines serve whether or not a
  // decoder was opened.
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&context);
  avformat_close_input(&format);
  return seen;
}

class TwoTrees : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(run_replay(folder, {"designer", "--export-ifs", "a.ifs"}).status, 0);
    ASSERT_EQ(
        run_replay(folder, {"designer", "--keys", "<Tab>**+<Up><Tab>--", "--export-ifs", "b.ifs"})
            .status,
        0);
  }
  RunFolder folder;
};

TEST_F(TwoTrees, MakeFilmsThatFfmpegReadsBack) {
  const struct {
    const char* name;
    const char* codec;
  } films[] = {{"morph.webm", "vp9"}, {"morph.mp4", "h264"}};
  for (const auto& film : films) {
    const ChildRun run =
        run_render(folder, {"a.ifs", "--to", "b.ifs", "--frames", "3", "--spin", "2", "--size",
                            "160x120", "--points", "200000", "--output", film.name});
    ASSERT_EQ(run.status, 0) << run.err;
    const Decoded decoded = decode(folder / film.name);
    EXPECT_EQ(decoded.frames, 3) << film.name;
    EXPECT_EQ(decoded.width, 160) << film.name;
    EXPECT_EQ(decoded.height, 120) << film.name;
    // A search rather than an equality, because decoder names vary between FFmpeg builds: VP9 may
    // be read by vp9 or libvpx-vp9.
    EXPECT_NE(decoded.codec.find(film.codec), std::string::npos) << decoded.codec;
  }
}

TEST_F(TwoTrees, StartAndEndOnTheirPostersInAFolderOfFrames) {
  const std::vector<std::string> look = {"--size", "120x90", "--points", "300000"};
  // Posters and films must share size and number of points, or their pictures could not be equal;
  // adding the options in one place ensures it.
  const auto with = [&](std::vector<std::string> arguments) {
    arguments.insert(arguments.end(), look.begin(), look.end());
    const ChildRun run = run_render(folder, arguments);
    EXPECT_EQ(run.status, 0) << run.err;
  };
  with({"a.ifs", "--output", "a.png"});
  with({"b.ifs", "--output", "b.png"});
  // The output name has no film extension, so the frames go into a folder as numbered pictures,
  // counted from 1. The second film differs only in its threads.
  with({"a.ifs", "--to", "b.ifs", "--frames", "3", "--threads", "1", "--output", "frames"});
  with({"a.ifs", "--to", "b.ifs", "--frames", "3", "--threads", "6", "--output", "again"});
  RgbaPicture first, middle, last, a, b;
  ASSERT_TRUE(read_picture(folder / "frames/frame-00001.png", first));
  ASSERT_TRUE(read_picture(folder / "frames/frame-00002.png", middle));
  ASSERT_TRUE(read_picture(folder / "frames/frame-00003.png", last));
  ASSERT_TRUE(read_picture(folder / "a.png", a));
  ASSERT_TRUE(read_picture(folder / "b.png", b));
  // Compares pixels, not file bytes. EXPECT_TRUE keeps a failure from printing both pictures in
  // full.
  EXPECT_TRUE(first.rgba == a.rgba);
  EXPECT_TRUE(last.rgba == b.rgba);
  // Frame 2 of 3 must match neither end, which rules out a film that merely repeats its posters.
  EXPECT_FALSE(middle.rgba == a.rgba);
  EXPECT_FALSE(middle.rgba == b.rgba);
  for (const char* frame : {"/frame-00001.png", "/frame-00002.png", "/frame-00003.png"}) {
    EXPECT_EQ(file_text(folder.path() + "/again" + frame),
              file_text(folder.path() + "/frames" + frame))
        << frame;
  }
}

TEST_F(TwoTrees, RefuseFilmsThatCannotBeMade) {
  folder.write("fern.ifs", file_text(SOURCE_DIR "/data/designs/fern.ifs"));
  // Each case breaks one rule: 3 maps against fern's 4, spin 4 where the maps end at 3, an odd
  // width of 161, the paint method, film options without --to, a second design that does not
  // exist, and standard output as the target.
  const struct {
    std::vector<std::string> arguments;
    const char* message;
  } cases[] = {
      {{"a.ifs", "--to", "fern.ifs"},
       "design 'a': it has 3 maps and 'fern' has 4: a film turns each map into one of the "
       "other"},
      {{"a.ifs", "--to", "b.ifs", "--spin", "4"},
       "design 'a': --spin 4 names a map it does not have (it has 3)"},
      {{"a.ifs", "--to", "b.ifs", "--size", "161x120", "--output", "odd.mp4"},
       "design 'a': a film's frames need an even width and height, not 161x120"},
      {{"a.ifs", "--to", "b.ifs", "--method", "paint"},
       "design 'a': a film is made by the density method"},
      {{"a.ifs", "--frames", "3"}, "--frames and --spin make a film: give --to FILE too"},
      {{"a.ifs", "--to", "none.ifs"}, "cannot read none.ifs"},
      {{"a.ifs", "--to", "b.ifs", "--output", "-"},
       "design 'a': a film goes into a file or a folder, not to standard output"},
  };
  for (const auto& c : cases) {
    const ChildRun run = run_render(folder, c.arguments);
    EXPECT_NE(run.status, 0) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  // Only the designs remain, so no refused film leaves a file or a folder of frames.
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"a.ifs", "b.ifs", "fern.ifs"}));
}

// A render with no film encoder beside it says so for a film in a file and leaves nothing behind;
// its posters and folders of frames are those of the render that has one.
TEST_F(TwoTrees, WithoutTheFilmEncoderMakeAllButFilmFiles) {
  RunFolder elsewhere;
  std::filesystem::create_directory(elsewhere / "bin");
  const std::string lone = elsewhere / "bin/render";
  // Only the executable is copied, into a bin folder of its own, so a film encoder looked up
  // relative to it is not found.
  std::filesystem::copy_file(RENDER_PATH, lone);
  // The message names the resolved path, so symbolic links in the temporary folder's path must be
  // resolved here as well.
  const std::string missing =
      std::filesystem::canonical(elsewhere.path()).string() + "/" FILM_ENCODER_FROM_PREFIX;
  for (const char* film : {"morph.webm", "morph.mp4"}) {
    const ChildRun run = run_render_at(
        lone, folder,
        {"a.ifs", "--to", "b.ifs", "--frames", "2", "--size", "64x48", "--output", film});
    EXPECT_EQ(run.status, 1) << film;
    EXPECT_NE(run.err.find("a .webm or .mp4 film needs render's film encoder"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find(missing), std::string::npos) << run.err;
  }
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"a.ifs", "b.ifs"}));
  const std::vector<std::string> small = {"--size", "64x48", "--points", "50000"};
  // The same picture from both, into output and output's file made (for a folder).
  const auto both_make = [&](std::vector<std::string> arguments, const std::string& output,
                             const std::string& made) {
    arguments.insert(arguments.end(), small.begin(), small.end());
    arguments.insert(arguments.end(), {"--output", "own" + output});
    ASSERT_EQ(run_render(folder, arguments).status, 0);
    // This works because --output and its value were added last: replacing the final argument
    // changes the target and nothing else between the two runs.
    arguments.back() = "lone" + output;
    ASSERT_EQ(run_render_at(lone, folder, arguments).status, 0);
    const std::string own = file_text(folder / ("own" + output + made));
    EXPECT_EQ(file_text(folder / ("lone" + output + made)), own) << output;
    // Guards the equality above, which two empty results would also satisfy.
    EXPECT_NE(own, "") << output;
  };
  both_make({"a.ifs"}, ".png", "");
  // The files compared are own-frames/frame-00002.png and lone-frames/frame-00002.png, the last
  // frame of each film.
  both_make({"a.ifs", "--to", "b.ifs", "--frames", "2"}, "-frames", "/frame-00002.png");
}

// The parts of a matrix give it back, and a blend halfway between two turns of a shape is the
// shape turned halfway.
TEST(FilmMorph, TurnsAndScalesInsteadOfShearing) {
  // The three matrices are a general one with a positive determinant (0.41), one that mirrors
  // (determinant -0.33), and a half turn with unequal scales, where both diagonal entries are
  // negative though the determinant is positive.
  for (const std::array<double, 4> m :
       {std::array<double, 4>{0.5, -0.2, 0.3, 0.7}, std::array<double, 4>{0.4, 0.3, 0.3, -0.6},
        std::array<double, 4>{-1, 0, 0, -2}}) {
    const std::array<double, 4> back = polar_matrix(polar_parts(m[0], m[1], m[2], m[3]));
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(back[i], m[i], 1e-12) << i;
  }
  // A one-map design that turns by the angle and scales by the size, with a fixed offset of (1,
  // 2).
  const auto design = [](double angle, double size) {
    IfsDesign d;
    IfsMap map;
    map.coefficients = {size * std::cos(angle),
                        -size * std::sin(angle),
                        size * std::sin(angle),
                        size * std::cos(angle),
                        1,
                        2};
    map.probability = 1;
    d.maps = {map};
    return d;
  };
  // Halfway, the angle is (0.2 + 1.4) / 2 = 0.8 and the size (0.4 + 0.8) / 2 = 0.6. Averaging the
  // matrix entries instead would shrink the shape on the way, to a size of about 0.51.
  const IfsDesign between = morph_design(design(0.2, 0.4), design(1.4, 0.8), 0.5, std::nullopt);
  const IfsDesign expected = design(0.8, 0.6);
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_NEAR(between.maps[0].coefficients[i], expected.maps[0].coefficients[i], 1e-12) << i;
  }
  // A spin adds a whole turn over the way: halfway, half a turn.
  const IfsDesign spun = morph_design(design(0.2, 0.4), design(0.2, 0.4), 0.5, size_t{0});
  // Both ends are the same design, so the extra half turn can come only from the spin, given here
  // as the map's index from 0.
  const IfsDesign half = design(0.2 + M_PI, 0.4);
  // Only the four matrix entries are compared; the offset is left out.
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(spun.maps[0].coefficients[i], half.maps[0].coefficients[i], 1e-12) << i;
  }
}

}  // namespace
