// Pointer events to designer keys: the menu panel's rows, picking by the
// fewest Tabs or backquotes, dragging by arrows, the wheel and two fingers
// by the reshaping keys.
#include "designer/pointer_keys.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "designer/design_state.h"
#include "designer/outline.h"
#include "designer/program.h"
#include "keys/key_codes.h"
#include "screen/memory_screen.h"

namespace {

// How near a line of an outline or of the marker a press counts as on it,
// and how near a vertex selects it, in screen pixels.
constexpr double line_reach = 3;
constexpr double vertex_reach = 8;
constexpr int panel_left = screen_width - panel_columns * cell_width;  // 512
// A finger pinch grows or shrinks a step per this ratio of their distance,
// as Grow does; a twist spins a step per the key's angle.
constexpr double pinch_step = 1.16;
constexpr double twist_step = std::numbers::pi / 16;
// The most keys one turn of the wheel types.
constexpr int32_t wheel_most = 8;

ScriptKey plain_key(uint8_t code) { return ScriptKey{.code = code}; }
ScriptKey extended_key(uint8_t scan_code) {
  return ScriptKey{.code = 0, .extended = true, .scan_code = scan_code};
}

// A key code of the designer as the key that gives it.
ScriptKey key_of_code(int8_t code) {
  if (code < 0) return extended_key(static_cast<uint8_t>(-code));
  return plain_key(static_cast<uint8_t>(code));
}

struct Point {
  double x = 0;
  double y = 0;
};

double distance_to_line(Point p, ScreenPoint a, ScreenPoint b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  double t = 0;
  if (length2 > 0) t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// A part's outline as drawn, closed from its last vertex back to the first.
struct Outline {
  ScreenPoint points[max_points];
  int count = 0;
};

Outline part_outline(const Design& d, int part) {
  Outline outline;
  const OutlineMap map = part_outline_map(d, part);
  outline.count = d.point_count;
  for (int j = 0; j < d.point_count; ++j) outline.points[j] = outline_point(map, d.points[j]);
  return outline;
}

bool on_outline(const Outline& outline, Point p) {
  for (int j = 0; j < outline.count; ++j) {
    const ScreenPoint& a = outline.points[j];
    const ScreenPoint& b = outline.points[(j + 1) % outline.count];
    if (distance_to_line(p, a, b) <= line_reach) return true;
  }
  return false;
}

// Inside by the even-odd rule, so that an outline crossing itself has holes
// where the picture has them.
bool inside_outline(const Outline& outline, Point p) {
  bool inside = false;
  for (int j = 0, k = outline.count - 1; j < outline.count; k = j++) {
    const ScreenPoint& a = outline.points[j];
    const ScreenPoint& b = outline.points[k];
    if ((a.y > p.y) == (b.y > p.y)) continue;
    const double cross_x = a.x + (p.y - a.y) * (b.x - a.x) / double(b.y - a.y);
    if (p.x < cross_x) inside = !inside;
  }
  return inside;
}

double outline_area(const Outline& outline) {
  double twice = 0;
  for (int j = 0, k = outline.count - 1; j < outline.count; k = j++) {
    const double xk = outline.points[k].x, yk = outline.points[k].y;
    const double xj = outline.points[j].x, yj = outline.points[j].y;
    twice += xk * yj - xj * yk;
  }
  return std::fabs(twice) / 2;
}

bool on_marker(const Design& d, Point p) {
  ScreenPoint lines[4];
  marker_points(d, lines);
  return distance_to_line(p, lines[marker_stem_start], lines[marker_stem_end]) <= line_reach ||
         distance_to_line(p, lines[marker_bar_start], lines[marker_bar_end]) <= line_reach;
}

// Tabs run 1, 2, ... the last, then the whole design (0), and again.
int tabs_to(const Design& d, int part) {
  const int slots = d.part_count + 1;
  return ((part - d.current_part) % slots + slots) % slots;
}

int backquotes_to(const Design& d, int point) {
  const int count = std::max<int>(d.point_count, 1);
  return ((point - d.current_point) % count + count) % count;
}

PointerTarget part_mode_target(const Design& d, Point p) {
  if (on_marker(d, p)) return {PointerTarget::Kind::grab, d.current_part};
  int best = 0;
  double best_area = 0;
  for (int part = 1; part <= d.part_count; ++part) {
    const Outline outline = part_outline(d, part);
    if (!inside_outline(outline, p) && !on_outline(outline, p)) continue;
    const double area = outline_area(outline);
    // The smallest outline wins; of equal ones, the fewest Tabs away.
    if (best == 0 || area < best_area ||
        (area == best_area && tabs_to(d, part) < tabs_to(d, best))) {
      best = part;
      best_area = area;
    }
  }
  if (best == d.current_part) return {PointerTarget::Kind::grab, best};
  return {PointerTarget::Kind::select_part, best};
}

PointerTarget point_mode_target(const Design& d, Point p) {
  int best = -1;
  double best_distance = 0;
  for (int j = 0; j < d.point_count; ++j) {
    const ScreenPoint s = design_to_screen(d, d.points[j].x, d.points[j].y);
    const double distance = std::hypot(p.x - s.x, p.y - s.y);
    if (distance > vertex_reach) continue;
    if (best < 0 || distance < best_distance ||
        (distance == best_distance && backquotes_to(d, j) < backquotes_to(d, best))) {
      best = j;
      best_distance = distance;
    }
  }
  if (best == d.current_point || (best < 0 && on_marker(d, p))) {
    return {PointerTarget::Kind::grab, d.current_point};
  }
  if (best < 0) return {};
  return {PointerTarget::Kind::select_point, best};
}

PointerCursor cursor_over(const Design& d, bool picture, double x, double y) {
  if (picture) return PointerCursor::arrow;
  const PointerTarget target =
      pointer_target(d, static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
  switch (target.kind) {
    case PointerTarget::Kind::grab:
      return PointerCursor::move;
    case PointerTarget::Kind::select_point:
      return PointerCursor::hand;
    case PointerTarget::Kind::select_part:
      return target.index != 0 ? PointerCursor::hand : PointerCursor::arrow;
    case PointerTarget::Kind::menu_row:
    case PointerTarget::Kind::nothing:
      break;
  }
  return PointerCursor::arrow;
}

void add_keys(PointerReply& reply, ScriptKey key, int count) {
  for (int i = 0; i < count; ++i) reply.keys.push_back(key);
}

// The drag's arrows: one each time the pointer is a step from where the
// last one left it, across and then down.
void drag_to(const Design& d, PointerGesture& gesture, double x, double y, PointerReply& reply) {
  const double step = d.move_step > 0 ? d.move_step : 16;
  for (; x - gesture.anchor_x >= step; gesture.anchor_x += step)
    reply.keys.push_back(extended_key(scan_right));
  for (; gesture.anchor_x - x >= step; gesture.anchor_x -= step)
    reply.keys.push_back(extended_key(scan_left));
  for (; y - gesture.anchor_y >= step; gesture.anchor_y += step)
    reply.keys.push_back(extended_key(scan_down));
  for (; gesture.anchor_y - y >= step; gesture.anchor_y -= step)
    reply.keys.push_back(extended_key(scan_up));
}

void press(const Design& d, bool picture, const PointerEvent& event, PointerGesture& gesture,
           PointerReply& reply) {
  gesture.kind = PointerGesture::Kind::spent;
  gesture.button = event.button;
  if (picture) {
    // ESC ends every picture: Draw stops at it, Paint at any key, and the
    // wait after a picture takes any key.
    reply.keys.push_back(plain_key(escape_key));
    return;
  }
  const PointerTarget target = pointer_target(d, static_cast<int>(std::floor(event.x)),
                                              static_cast<int>(std::floor(event.y)));
  if (target.kind == PointerTarget::Kind::menu_row) {
    if (event.button == PointerButton::middle) return;
    const auto row = static_cast<size_t>(target.index);
    reply.keys.push_back(
        key_of_code(event.button == PointerButton::right ? menu_second_keys[row] : menu_keys[row]));
    return;
  }
  if (event.button != PointerButton::left || target.kind == PointerTarget::Kind::nothing) return;
  if (target.kind == PointerTarget::Kind::select_part) {
    add_keys(reply, plain_key(tab_key), tabs_to(d, target.index));
  } else if (target.kind == PointerTarget::Kind::select_point) {
    add_keys(reply, plain_key('`'), backquotes_to(d, target.index));
  }
  gesture.kind = PointerGesture::Kind::drag;
  gesture.anchor_x = event.x;
  gesture.anchor_y = event.y;
  reply.cursor = PointerCursor::move;
}

double finger_distance(const PointerGesture& g) {
  return std::hypot(g.finger_x[1] - g.finger_x[0], g.finger_y[1] - g.finger_y[0]);
}

double finger_angle(const PointerGesture& g) {
  return std::atan2(g.finger_y[1] - g.finger_y[0], g.finger_x[1] - g.finger_x[0]);
}

// Grow or Shrink a step per 16% of the fingers' distance; Spin a step per
// sixteenth of a half turn, forward for a turn clockwise on the screen (as
// + turns a part there).
void pinch_and_twist(PointerGesture& g, PointerReply& reply) {
  const double distance = finger_distance(g);
  if (g.pinch_distance > 0 && distance > 0) {
    for (; distance >= g.pinch_distance * pinch_step; g.pinch_distance *= pinch_step)
      reply.keys.push_back(plain_key('*'));
    for (; distance * pinch_step <= g.pinch_distance; g.pinch_distance /= pinch_step)
      reply.keys.push_back(plain_key('/'));
  }
  const double pi = std::numbers::pi;
  double turn = std::remainder(finger_angle(g) - g.twist_angle, 2 * pi);
  for (; turn >= twist_step; turn -= twist_step) {
    reply.keys.push_back(plain_key('+'));
    g.twist_angle += twist_step;
  }
  for (; turn <= -twist_step; turn += twist_step) {
    reply.keys.push_back(plain_key('-'));
    g.twist_angle -= twist_step;
  }
}

int finger_slot(const PointerGesture& g, int64_t finger) {
  for (int i = 0; i < g.fingers; ++i) {
    if (g.finger_ids[i] == finger) return i;
  }
  return -1;
}

void touch(const Design& d, bool picture, const PointerEvent& event, PointerGesture& g,
           PointerReply& reply) {
  const int slot = finger_slot(g, event.finger);
  switch (event.action) {
    case PointerAction::touch_down: {
      if (slot >= 0 || g.fingers >= 2) return;  // a third finger takes no part
      if (g.fingers == 0) {
        g = PointerGesture{};
        PointerEvent as_press = event;
        as_press.button = PointerButton::left;
        press(d, picture, as_press, g, reply);
      }
      g.finger_ids[g.fingers] = event.finger;
      g.finger_x[g.fingers] = event.x;
      g.finger_y[g.fingers] = event.y;
      ++g.fingers;
      if (g.fingers == 2 && g.kind != PointerGesture::Kind::spent) {
        g.kind = PointerGesture::Kind::fingers;
        g.pinch_distance = finger_distance(g);
        g.twist_angle = finger_angle(g);
      }
      return;
    }
    case PointerAction::touch_move:
      if (slot < 0) return;
      g.finger_x[slot] = event.x;
      g.finger_y[slot] = event.y;
      if (g.kind == PointerGesture::Kind::drag) drag_to(d, g, event.x, event.y, reply);
      if (g.kind == PointerGesture::Kind::fingers && g.fingers == 2) pinch_and_twist(g, reply);
      return;
    case PointerAction::touch_up:
      if (slot < 0) return;
      if (slot == 0) {
        g.finger_ids[0] = g.finger_ids[1];
        g.finger_x[0] = g.finger_x[1];
        g.finger_y[0] = g.finger_y[1];
      }
      --g.fingers;
      // What is left of two fingers drags nothing.
      if (g.kind == PointerGesture::Kind::fingers) g.kind = PointerGesture::Kind::spent;
      if (g.fingers == 0) g.kind = PointerGesture::Kind::none;
      return;
    default:
      return;
  }
}

// Up: Grow, Shift Spin forward, Ctrl Stretch, Alt Skew forward; down the
// opposite key.
void wheel(const PointerEvent& event, PointerReply& reply) {
  const bool up = event.wheel > 0;
  uint8_t code = up ? '*' : '/';
  if (event.ctrl) {
    code = up ? ']' : '[';
  } else if (event.alt) {
    code = up ? ';' : '\'';
  } else if (event.shift) {
    code = up ? '+' : '-';
  }
  add_keys(reply, plain_key(code), std::min(std::abs(event.wheel), wheel_most));
}

PointerGesture running_gesture;

}  // namespace

PointerTarget pointer_target(const Design& d, int x, int y) {
  if (x < 0 || y < 0 || x >= screen_width || y >= screen_height) return {};
  if (x >= panel_left) {
    const int row = y / cell_height - 1;  // under the heading
    if (row < 0 || row >= menu_row_count) return {};
    return {PointerTarget::Kind::menu_row, row};
  }
  const Point p{double(x), double(y)};
  return d.point_mode != 0 ? point_mode_target(d, p) : part_mode_target(d, p);
}

PointerReply pointer_keys(const Design& d, bool picture, const PointerEvent& event,
                          PointerGesture& gesture) {
  PointerReply reply;
  const bool typed_before = gesture.typed;
  switch (event.action) {
    case PointerAction::press:
      gesture = PointerGesture{};
      press(d, picture, event, gesture, reply);
      break;
    case PointerAction::move:
      if (gesture.kind == PointerGesture::Kind::drag) {
        drag_to(d, gesture, event.x, event.y, reply);
        reply.cursor = PointerCursor::move;
      } else if (gesture.kind == PointerGesture::Kind::none) {
        reply.cursor = cursor_over(d, picture, event.x, event.y);
      }
      break;
    case PointerAction::release:
      if (gesture.kind != PointerGesture::Kind::fingers && event.button == gesture.button) {
        gesture = PointerGesture{};
      }
      reply.cursor = cursor_over(d, picture, event.x, event.y);
      break;
    case PointerAction::wheel:
      if (!picture && event.wheel != 0) wheel(event, reply);
      reply.cursor = cursor_over(d, picture, event.x, event.y);
      return reply;  // each turn a step of its own
    case PointerAction::touch_down:
    case PointerAction::touch_move:
    case PointerAction::touch_up:
      touch(d, picture, event, gesture, reply);
      break;
  }
  if (event.action == PointerAction::press || event.action == PointerAction::touch_down) {
    reply.joins_gesture = typed_before && gesture.fingers > 1;
  } else {
    reply.joins_gesture = typed_before;
  }
  if (gesture.kind != PointerGesture::Kind::none && !reply.keys.empty()) gesture.typed = true;
  return reply;
}

PointerReply designer_pointer_event(const PointerEvent& event) {
  return pointer_keys(design, picture_on_screen(), event, running_gesture);
}

void forget_pointer_gesture() { running_gesture = PointerGesture{}; }
