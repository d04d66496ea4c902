// What marks the designer's session files, on the desktop and on the page.
#pragma once
#include "sessions/session_file.h"

inline constexpr SessionKind designer_sessions{
    .header = "# arboria-designer session: the keys typed, in replay's key-script syntax",
    .owner = "arboria-designer",
    .recorder = "designer",
};
