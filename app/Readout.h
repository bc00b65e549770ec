#pragma once

#include "app/CommandLine.h"

// Prints every reading of the chosen location source as one line until
// SIGINT or SIGTERM.
int runReadout(const CommandLine& line);
