// --list-sessions and --resume on the sessions folder: each session run
// unseen to learn what it made, so that only sessions that changed their
// design are listed and resumed.
#pragma once
#include <optional>
#include <string>

#include "sessions/session_store.h"

// Prints the kept sessions (--list-sessions); the exit status.
int print_session_list();

// Makes *request, which asks to resume, name the session that choice ("" for
// the latest, a number of the list or a file's name) takes. Nothing when
// the designer can start; else the status to end with, the reason said.
std::optional<int> choose_session_to_resume(const std::string& choice, SessionRequest* request);
