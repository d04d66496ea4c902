// designer's globals put back to their start values.
#include <cstring>

#include "common/rand.h"
#include "designer/design.h"
#include "designer/design_state.h"
#include "designer/designer.h"
#include "designer/outline.h"
#include "designer/pointer_keys.h"
#include "designer/program.h"

void reset_designer() {
  design = default_design();
  video_config = VideoConfig{};
  menu_row = 0;
  design_palette = std::to_array(startup_palette);
  startup_shows_all_parts = 0;
  std::memset(outline_x, 0, sizeof outline_x);
  std::memset(outline_y, 0, sizeof outline_y);
  for (ScreenPoint& p : marker_lines) p = ScreenPoint{};
  marker_color = 0;
  common::srand(1);  // the generator's state at program start
  forget_design_look();
  forget_pointer_gesture();
}
