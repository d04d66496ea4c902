// The backend in use: the headless one until a program installs another.
#include "screen/backend.h"

#include "screen/headless.h"

namespace {

Backend* current_backend = &headless_backend();

}  // namespace

Backend& backend() { return *current_backend; }

void set_backend(Backend* backend) {
  current_backend = backend != nullptr ? backend : &headless_backend();
}
