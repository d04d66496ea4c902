// The hook the live backends pass pointer events to.
#include "keys/pointer_input.h"

namespace {

PointerHook installed_hook = nullptr;

}  // namespace

void set_pointer_hook(PointerHook hook) { installed_hook = hook; }

PointerHook pointer_hook() { return installed_hook; }
