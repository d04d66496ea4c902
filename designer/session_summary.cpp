// A session's keys run on the headless backend, its steps counted key by key.
#include "designer/session_summary.h"

#include "designer/design.h"
#include "designer/design_state.h"
#include "designer/designer.h"
#include "screen/headless.h"
#include "screen/headless_run.h"

namespace {

size_t changes = 0;

void count_change() {
  if (design_changed_since_last_look()) ++changes;
}

}  // namespace

SessionSummary summarize_session(const std::vector<ScriptKey>& keys) {
  reset_designer();
  return summarize_started_session(keys);
}

SessionSummary summarize_started_session(const std::vector<ScriptKey>& keys) {
  changes = 0;
  set_headless_key_watch(count_change);
  run_headless_program(designer_main, keys, nullptr);
  set_headless_key_watch(nullptr);
  count_change();  // the last key's
  // The first look, at the first key or here, sees what start-up computed.
  const size_t steps = changes > 0 ? changes - 1 : 0;
  return {keys.size(), steps, design.part_count, design.point_count};
}
