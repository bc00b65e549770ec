#pragma once

#include <string>

struct sqlite3;

// Readies a track store's file: refuses one of a newer schema untouched;
// else puts it in WAL mode and brings it to the schema this build knows,
// one numbered migration at a time, each in its own transaction with the
// file's user_version. Empty on success, else why not.
std::string prepareTrackFile(sqlite3* db);
int trackSchemaVersion();
