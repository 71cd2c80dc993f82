// The help screen that -h asks for.
#pragma once

#include "app/console.h"

/// Writes the help screen and closes the run with status 0.
int show_help(Console* console);
