#pragma once

// The read-out mode: one location provider on the headless run loop, every
// callback printed to standard output, until SIGINT or SIGTERM. The location
// source factory must be installed first.
int runReadout();
