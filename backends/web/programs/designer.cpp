// designer on the page, through the browser backend.
#include "designer/designer.h"

#include "backends/web/web_backend.h"

int main() {
  install_web_backend(WebSession::kept);
  return designer_main();
}
