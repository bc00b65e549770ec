#pragma once

#include <filesystem>
#include <string>

// The file each recording is written to until the library and the album
// have their copies: "Movie-" and six letters or digits, then ".m4v", in the
// documents folder, one of its own per recording. Both run on any thread.

// A new empty one; empty, and why in `error`, when none can be made.
std::string newTemporaryMovie(const std::filesystem::path& documents, std::string& error);

// Keeps a finished movie that the library did not take from the sweep
// below: renames `temporary` to "Unsaved-", six letters or digits and
// ".m4v" in its folder, never over another file. The kept path; empty, and
// why in `error`, when the movie stays where it was.
std::string keepUnsavedMovie(const std::filesystem::path& temporary, std::string& error);

// Removes those that recordings cut short by a kill left: names of exactly
// this form, regular files last changed before `launch` (a recording under
// way stays). Returns how many were removed.
int removeStaleTemporaryMovies(const std::filesystem::path& documents, std::filesystem::file_time_type launch);
