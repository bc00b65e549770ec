#pragma once

#include "app/CommandLine.h"

// Prints every reading of the chosen location source as one line until
// SIGINT or SIGTERM, then ends within a second, also while its output is
// not read and a line waits to be written.
int runReadout(const CommandLine& line);
