# Fails where a file includes a back-end folder that it may not: app/ alone
# chooses the back-ends, so only app/ sees all of them.
#
# A back-end folder is any folder below platform/ (platform/gpsd,
# platform/tiles/xyz, ...) and any other folder whose CMakeLists.txt makes a
# plugin with fieldcompass_plugin (media/ffmpeg, camera/ffmpeg, ...). The
# family of a folder below platform/ is its first folder there:
# platform/tiles/xyz is of the family "tiles". The files directly in
# platform/ are the interfaces and the parts that every layer shares.
#
# Checked are the .h and .cpp files of the folders that the top
# CMakeLists.txt adds, but for app/ (which chooses) and tests/, bench/ and
# fuzz/ (which build their services from real back-ends as app/ does). In
# them, `#include "platform/FAMILY/..."` is allowed only
#  - in a file of that family (platform/tiles/xyz/TileCache.cpp includes
#    platform/tiles/SqliteStatement.h), or
#  - in a file of any back-end folder, where FAMILY is one that other
#    back-ends build on: geodesy (the magnetic model), iio (the device's
#    sensors) or ffmpeg (FFmpeg's object owners and its bounded reader).
#
# Run as: cmake -DSOURCE_DIR=<source tree> -P BackEndIncludes.cmake

cmake_minimum_required(VERSION 3.25)

set(shared_families geodesy iio ffmpeg)

file(READ "${SOURCE_DIR}/CMakeLists.txt" top)
string(REGEX MATCHALL "add_subdirectory\\([^) ]+" added "${top}")
set(checked_folders "")
foreach(call IN LISTS added)
  string(REPLACE "add_subdirectory(" "" folder "${call}")
  if(NOT folder MATCHES "^(app|tests|bench|fuzz)$")
    list(APPEND checked_folders "${folder}")
  endif()
endforeach()
if(NOT checked_folders)
  message(FATAL_ERROR "no folders to check in ${SOURCE_DIR}/CMakeLists.txt")
endif()

set(files "")
set(plugin_folders "")
foreach(folder IN LISTS checked_folders)
  file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  list(APPEND files ${sources})
  file(GLOB_RECURSE lists "${SOURCE_DIR}/${folder}/CMakeLists.txt")
  foreach(list_file IN LISTS lists)
    file(STRINGS "${list_file}" makes_plugin REGEX "^[ \t]*fieldcompass_plugin\\(")
    if(makes_plugin)
      get_filename_component(plugin_folder "${list_file}" DIRECTORY)
      file(RELATIVE_PATH plugin_folder "${SOURCE_DIR}" "${plugin_folder}")
      list(APPEND plugin_folders "${plugin_folder}")
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES files)
list(SORT files)

set(refused "")
foreach(file IN LISTS files)
  set(family "")
  set(in_back_end FALSE)
  if(file MATCHES "^platform/([^/]+)/")
    set(family "${CMAKE_MATCH_1}")
    set(in_back_end TRUE)
  endif()
  foreach(plugin_folder IN LISTS plugin_folders)
    string(FIND "${file}" "${plugin_folder}/" at)
    if(at EQUAL 0)
      set(in_back_end TRUE)
    endif()
  endforeach()
  file(STRINGS "${SOURCE_DIR}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"platform/[^/\"]+/")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*" "\\1" included "${line}")
    string(REGEX REPLACE "^platform/([^/]+)/.*" "\\1" included_family "${included}")
    if(included_family STREQUAL family)
      continue()
    endif()
    if(in_back_end AND included_family IN_LIST shared_families)
      continue()
    endif()
    list(APPEND refused "${file}: ${included}")
  endforeach()
endforeach()

if(refused)
  list(JOIN refused "\n" lines)
  message(NOTICE "${lines}")
  list(LENGTH refused count)
  message(FATAL_ERROR "${count} includes of back-end folders outside app/ and the back-ends' own")
endif()
list(LENGTH files count)
message(STATUS "${count} files include no back-end folder they may not")
