#pragma once
// msgrender --check: every message file checked, one line per finding on standard output,
// like a compiler's messages (FILE:LINE:COLUMN: what), and a note of the pages each message
// takes unless quiet.
#include "tools/RenderOptions.h"

#include <cstdio>

// The exit statuses of a check.
constexpr int CheckClean = 0;    // nothing was found
constexpr int CheckFound = 1;    // something was found
constexpr int CheckCouldNot = 2; // a file could not be checked, or the request was refused

// Checks every file of options.messageFiles as msgrender would play it with options, writing
// findings and notes to out and errors (one line each) to err. A file that cannot be read is
// named and the others are still checked.
int runCheck(const RenderOptions& options, std::FILE* out, std::FILE* err);
