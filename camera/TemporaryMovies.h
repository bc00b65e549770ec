#pragma once

#include <filesystem>
#include <string>

// The file each recording is written to until the library and the album
// have their copies: "Movie-" and six letters or digits, then ".m4v", in the
// documents folder, one of its own per recording. Both run on any thread.

// A new empty one; empty, and why in `error`, when none can be made.
std::string newTemporaryMovie(const std::filesystem::path& documents, std::string& error);

// Removes those that recordings cut short by a kill left: names of exactly
// this form, regular files last changed before `launch` (a recording under
// way stays). Returns how many were removed.
int removeStaleTemporaryMovies(const std::filesystem::path& documents, std::filesystem::file_time_type launch);
