// triangle on the page, through the browser backend.
#include "triangle/triangle.h"

#include "backends/web/web_backend.h"

int main() {
  install_web_backend(WebSession::none);
  return triangle_main();
}
