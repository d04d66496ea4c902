// designer on the page, through the browser backend.
#include "designer/designer.h"

#include "backends/web/web_backend.h"
#include "designer/pointer_keys.h"
#include "designer/session_kind.h"

int main() {
  install_web_backend(designer_sessions);
  set_pointer_hook(designer_pointer_event);
  return designer_main();
}
