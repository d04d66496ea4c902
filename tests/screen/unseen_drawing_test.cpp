// Drawing unseen: calls logged and drawn when the typing ends leave the
// screen and its state exactly as the same calls drawn at once; and the
// key checks a program may count instead of making.
#include "screen/unseen_drawing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "screen/headless.h"
#include "screen/keyboard.h"
#include "screen/memory_screen.h"
#include "screen/screen.h"
#include "screen/script_feeder.h"

namespace {

// calls runs twice, once drawing at once and once into the log, so it must do the same thing each
// time and keep no state between runs. what names the case in a failure.
struct Case {
  const char* what;
  std::function<void()> calls;
};

// A line that the later ones cross, and then the same line in colour 0:
// the first is overdrawn, the crossings' pixels on it cleared again.
void line(int x0, int y0, int x1, int y1) {
  // line_to starts from the current position and leaves it at the end given, which is why some
  // cases follow line with a bare line_to.
  move_to(static_cast<int16_t>(x0), static_cast<int16_t>(y0));
  line_to(static_cast<int16_t>(x1), static_cast<int16_t>(y1));
}

const Case cases[] = {
    {"lines and pixels",
     [] {
       set_color(4);
       line(10, 10, 600, 400);
       set_pixel(300, 200);
       set_color(12);
       line(0, 479, 639, 0);
       line_to(5, 5);
     }},
    {"a long line overdrawn after lines across it",
     [] {
       // The last line covers the two before it on the same path, so skipping those is harmless.
       // The crossing line must keep colour 6 off that path and end in colour 7 on it.
       set_color(5);
       line(-2000, 100, 3000, 300);
       set_color(6);
       line(200, 0, 220, 479);
       set_color(0);
       line(-2000, 100, 3000, 300);
       set_color(7);
       line(-2000, 100, 3000, 300);
     }},
    {"clip regions between lines",
     [] {
       // A logged line has to be drawn with the region in force when it was called, not the one in
       // force when the log is drawn.
       set_color(3);
       set_clip_region(100, 100, 300, 300);
       line(0, 0, 639, 479);
       set_clip_region(0, 0, 639, 479);
       line(0, 479, 639, 0);
       set_clip_region(200, 0, 250, 479);
       set_pixel(220, 10);
       // x 10 is outside the region from 200 to 250, so this leaves no pixel, while 220, 10 above
       // does.
       set_pixel(10, 10);
     }},
    {"text over lines and lines over text",
     [] {
       set_color(2);
       line(0, 0, 639, 40);
       // Characters fill their whole cells, so text and lines cannot change places in the log
       // without changing the picture.
       set_text_position(2, 3);
       out_text("text\nscrolls");
       line(0, 40, 639, 0);
       set_text_window(1, 1, 3, 20);
       set_color(9);
       line(0, 20, 100, 30);
       // This clears x 0 to 159 and y 0 to 47. The line just before lies wholly inside and
       // vanishes, but the earlier ones go on past the window and must still be drawn.
       clear_screen(clear_text_window);
       line(50, 0, 60, 479);
     }},
    {"one-pixel lines at a line's end, in its colour or not",
     [] {
       set_color(4);
       line(10, 10, 50, 50);
       // A line to its own start is one pixel. In the colour of the line that ended there it adds
       // nothing; in colour 5 below it does change the pixel.
       line_to(50, 50);
       set_color(5);
       line_to(50, 50);
       set_color(6);
       // This line passes through 50, 50 at its tenth step, so the colour 4 dot that follows is
       // needed again, although an earlier line in colour 4 ended there.
       line(40, 60, 60, 40);
       set_color(4);
       line(50, 50, 50, 50);
       set_clip_region(0, 0, 30, 30);
       line(0, 0, 30, 30);
       set_clip_region(0, 0, 639, 479);
       line_to(30, 30);
       set_color(2);
       line(70, 70, 90, 90);
       set_color(3);
       // set_pixel leaves the position at 90, 90, so the last line_to is again a single pixel and
       // must turn it from 3 back to 2.
       set_pixel(90, 90);
       set_color(2);
       line_to(90, 90);
     }},
    {"closed outlines with vertices repeated",
     [] {
       // Repeated corners give edges of one pixel, and here the last corner also equals the first,
       // so the closing edge is one too.
       const int16_t xs[] = {5, 5, 5, 30, 30, 5};
       const int16_t ys[] = {5, 5, 5, 20, 20, 5};
       set_color(3);
       draw_closed_outline(xs, ys, 6);
       set_color(4);
       draw_closed_outline(xs + 3, ys + 3, 1);
       line(0, 20, 40, 20);
       // The outline is drawn from 32-bit coordinates as well as 16-bit ones. With all corners
       // equal it is a dot, which lands on the line just drawn.
       const int32_t dot[] = {30, 30, 30};
       const int32_t row[] = {20, 20, 20};
       draw_closed_outline(dot, row, 3);
       set_color(5);
       draw_closed_outline(dot, row, 2);
     }},
    {"an outline erased whole after a line across it",
     [] {
       const int16_t xs[] = {100, 300, 250, 90};
       const int16_t ys[] = {100, 120, 400, 300};
       set_color(6);
       draw_closed_outline(xs, ys, 4);
       set_color(2);
       line(0, 200, 639, 210);
       set_color(0);
       // The same outline in colour 0 hides the first one completely, and it also cuts gaps into
       // the line drawn between the two.
       draw_closed_outline(xs, ys, 4);
       set_color(9);
       draw_closed_outline(xs + 1, ys + 1, 3);
       const int16_t turned[] = {300, 250, 90, 100};
       const int16_t turned_y[] = {120, 400, 300, 100};
       draw_closed_outline(turned, turned_y, 4);  // the same corners from another start
       // Going round the other way is not the same outline: halves round away from each edge's
       // start, so a reversed edge may light different pixels. Treating this one as covering the
       // earlier one exactly could lose pixels.
       const int16_t reversed[] = {100, 90, 250, 300};
       const int16_t reversed_y[] = {100, 300, 400, 120};
       set_color(0);
       draw_closed_outline(reversed, reversed_y, 4);
     }},
    {"the same outline in another clip region",
     [] {
       const int32_t xs[] = {-50, 400, 200};
       const int32_t ys[] = {20, 60, 470};
       set_color(3);
       draw_closed_outline(xs, ys, 3);
       // Erasing under the narrower region clears only x 100 to 300. The first outline must not be
       // dropped as overdrawn, since its parts outside stay in colour 3.
       set_clip_region(100, 0, 300, 479);
       set_color(0);
       draw_closed_outline(xs, ys, 3);
       set_clip_region(0, 0, 639, 479);
     }},
    {"what misses the clip region, and dots",
     [] {
       set_clip_region(100, 100, 300, 300);
       // The first outline ends at x 90 and the line after it stays at x 350 or more, so both miss
       // the region entirely.
       const int16_t xs[] = {10, 90, 50};
       const int16_t ys[] = {10, 20, 400};
       set_color(4);
       draw_closed_outline(xs, ys, 3);
       line(400, 0, 350, 479);
       set_pixel(99, 150);
       // This outline touches the region in column 300 alone. Since the region's edges belong to
       // it, those pixels must be drawn.
       const int16_t on_edge_x[] = {300, 400, 350};  // one vertex on the clip's right edge
       const int16_t on_edge_y[] = {150, 160, 300};
       draw_closed_outline(on_edge_x, on_edge_y, 3);
       // Three equal corners do not make a dot while a fourth differs; the edge to 260, 170 and
       // back must appear.
       const int16_t nearly_dot_x[] = {200, 200, 200, 260};
       const int16_t nearly_dot_y[] = {120, 120, 120, 170};
       draw_closed_outline(nearly_dot_x, nearly_dot_y, 4);
       const int16_t dot_x[] = {150, 150, 150};
       const int16_t dot_y[] = {150, 150, 150};
       draw_closed_outline(dot_x, dot_y, 3);
       set_color(5);
       line(140, 150, 160, 150);
       set_color(6);
       // A count of 0 has to have the same effect through the log as when called directly.
       draw_closed_outline(dot_x, dot_y, 0);
       set_pixel(160, 150);
       set_color(4);
       line(160, 150, 160, 150);
       set_clip_region(0, 0, 639, 479);
     }},
    {"dots over and over in turn, past the log's length",
     [] {
       // Most of these are overdrawn; the outlines before them are kept,
       // their vertices moved up.
       const int16_t xs[] = {20, 600, 320};
       const int16_t ys[] = {20, 40, 460};
       set_color(7);
       draw_closed_outline(xs, ys, 3);
       set_color(8);
       draw_closed_outline(xs, ys, 3);
       const int16_t box_x[] = {100, 200, 200, 100};
       const int16_t box_y[] = {200, 200, 250, 250};
       set_color(9);
       draw_closed_outline(box_x, box_y, 4);
       // 2.4 million draws hit just twelve places, so the last one at each place decides its
       // colour. For example, n ends at 1199999, which leaves 4, 300 in colour 2.
       for (int n = 0; n < 1200000; ++n) {
         set_color(static_cast<int16_t>(n % 3));
         set_pixel(static_cast<int16_t>(n % 5), 300);
         line(n % 7, 310, n % 7, 310);
       }
       // This repeats the first two outlines after all the dots, so it must hide them while the
       // box between them stays in the log.
       set_color(10);
       draw_closed_outline(xs, ys, 3);
     }},
    {"long outlines past the room for their vertices",
     [] {
       int16_t xs[300];
       int16_t ys[300];
       for (int j = 0; j < 300; ++j) {
         // The corners swing from side to side, from x 618 down to 21, so each edge is long and
         // nearly flat and crosses many others when the outline is filled with 300 corners.
         xs[j] = static_cast<int16_t>(320 + (j % 2 == 0 ? j : -j));
         ys[j] = static_cast<int16_t>(j * 479 / 299);
       }
       set_color(11);
       draw_closed_outline(xs, ys, 300);  // line by line
       // These hold 2.4 million corners in all. Shifting xs by one against ys gives two shapes in
       // turn, so the last two rounds leave the even shape in colour 14 and the odd one in colour
       // 15.
       for (int n = 0; n < 12000; ++n) {
         set_color(static_cast<int16_t>(n % 16));
         draw_closed_outline(xs + n % 2, ys, 200);
       }
       set_color(12);
       draw_closed_outline(xs + 7, ys + 3, 250);
     }},
    {"a clear of the whole screen drops what came before",
     [] {
       set_color(14);
       line(0, 0, 639, 479);
       set_pixel(70, 70);
       clear_screen(clear_whole_screen);
       set_color(1);
       line(639, 0, 0, 479);
       set_pixel(50, 50);  // where the dot at 70, 70 was in the log
       // The same dot was logged before the clear. It must not count as already drawn, and it now
       // takes colour 1 instead of 14.
       set_pixel(70, 70);
     }},
    {"the palette and a mode switch",
     [] {
       line(0, 0, 100, 100);
       set_video_mode(video_mode_vga);
       // Values up to 15 fill just the low byte, which is red, so these entries are sixteen dark
       // shades of red.
       const uint32_t greys[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
       remap_all_palette(greys);
       set_color(8);
       line(0, 100, 100, 0);
       // The switches happen while calls are being logged, so the log has to keep them in order
       // with the drawing around them.
       set_video_mode(video_mode_restore);
       line(0, 0, 639, 479);  // no graphics mode: not drawn
     }},
};

void expect_same_screen(const MemoryScreen& a, const MemoryScreen& b, const char* what) {
  // Comparing the pixels as one block gives a single failure per case. The colour, position and
  // text state matter as well, because later calls go on from them.
  EXPECT_EQ(std::memcmp(a.pixels, b.pixels, sizeof a.pixels), 0) << what;
  EXPECT_EQ(std::memcmp(a.palette, b.palette, sizeof a.palette), 0) << what;
  EXPECT_EQ(a.graphics, b.graphics) << what;
  EXPECT_EQ(a.color, b.color) << what;
  EXPECT_EQ(a.x, b.x) << what;
  EXPECT_EQ(a.y, b.y) << what;
  EXPECT_EQ(a.clip_x1, b.clip_x1) << what;
  EXPECT_EQ(a.clip_y2, b.clip_y2) << what;
  EXPECT_EQ(a.window_bottom, b.window_bottom) << what;
  EXPECT_EQ(a.text_row, b.text_row) << what;
  EXPECT_EQ(a.text_column, b.text_column) << what;
}

TEST(UnseenDrawing, EndsOnTheScreenOfDrawingAtOnce) {
  // Static because the pixels alone take 307200 bytes, a lot for the stack.
  static MemoryScreen at_once;
  for (const Case& c : cases) {
    start_headless({});
    set_video_mode(video_mode_vga);
    c.calls();
    // The second run draws on the same memory_screen, so the first result is copied before the
    // restart wipes it.
    at_once = memory_screen;

    start_headless({});
    set_video_mode(video_mode_vga);
    // The mode is set before logging starts, so both runs enter the calls with the same clear
    // screen and default state.
    begin_unseen_drawing();
    c.calls();
    // The log reaches the screen here, so the comparison has to come after it.
    end_unseen_drawing();
    expect_same_screen(at_once, memory_screen, c.what);
  }
}

TEST(UnseenDrawing, NothingIsDrawnUntilTheTypingEnds) {
  start_headless({});
  set_video_mode(video_mode_vga);
  begin_unseen_drawing();
  line(0, 0, 639, 479);
  set_pixel(5, 5);
  EXPECT_EQ(memory_screen.pixels[0][0], 0);
  // The line passes x 5 at y 4, so this pixel belongs to set_pixel alone and checks that call
  // separately.
  EXPECT_EQ(memory_screen.pixels[5][5], 0);
  EXPECT_EQ(memory_screen.x, 639);  // the position is kept all the same
  end_unseen_drawing();
  EXPECT_EQ(memory_screen.pixels[0][0], 15);
  EXPECT_EQ(memory_screen.pixels[5][5], 15);
}

// The key is typed at the given key check, counted from the last key read or, for the first key,
// from the start.
ScriptKey after(int32_t checks, uint8_t code) { return {.code = code, .after = checks}; }

// A key due at the 5th key check: four checks are quiet, and once they are
// counted as made the next check types it.
TEST(UnseenDrawing, QuietKeyChecksEndJustBeforeTheKeyDue) {
  // The key queue is shared between tests, so a key left over would make keyboard_waiting true too
  // early.
  keyboard_reset();
  ScriptFeeder feeder;
  feeder.load({after(5, 'a'), ScriptKey{.code = 'b'}});
  EXPECT_EQ(feeder.quiet_key_checks(), 4);
  feeder.key_check();
  EXPECT_EQ(feeder.quiet_key_checks(), 3);
  // Skipping moves the count on but types nothing itself. The count of 0 means that the next check
  // can no longer be skipped, because it delivers the key.
  feeder.skip_key_checks(3);
  EXPECT_EQ(feeder.quiet_key_checks(), 0);
  EXPECT_FALSE(keyboard_waiting());
  feeder.key_check();
  EXPECT_TRUE(keyboard_waiting());
  // The reset takes the typed key out of the queue in place of get_key, and key_read then tells
  // the feeder that it is gone.
  keyboard_reset();
  feeder.key_read();
  // The next key comes only when the program waits: no check types it.
  EXPECT_EQ(feeder.quiet_key_checks(), std::numeric_limits<int64_t>::max());
}

// Drawing is unseen from loading the script to reading its last key.
TEST(UnseenDrawing, LastsUntilTheLastKeyIsRead) {
  keyboard_reset();
  ScriptFeeder feeder;
  feeder.load_unseen({ScriptKey{.code = 'a'}, ScriptKey{.code = 'b'}});
  EXPECT_TRUE(drawing_unseen());
  // type_next delivers a key without any key check, as when the program waits. Typing the last key
  // is not enough to end unseen drawing; reading it is.
  feeder.type_next();
  feeder.key_read();
  EXPECT_TRUE(drawing_unseen());
  feeder.type_next();
  feeder.key_read();
  EXPECT_FALSE(drawing_unseen());
  // An empty script has no last key whose reading could end the drawing, so it must not leave
  // drawing unseen.
  feeder.load_unseen({});
  EXPECT_FALSE(drawing_unseen());  // nothing to type
  keyboard_reset();
}

}  // namespace
