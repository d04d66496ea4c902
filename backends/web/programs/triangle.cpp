// triangle on the page, through the browser backend.
#include "triangle/triangle.h"

#include "backends/web/web_backend.h"

int main() {
  install_web_backend(std::nullopt);
  return triangle_main();
}
