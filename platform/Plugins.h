#pragma once

#include <filesystem>
#include <string>

namespace platform {

// The back-ends that bring heavy libraries (FFmpeg, exiv2, libv4l2, libcurl,
// PulseAudio, Qt Multimedia) are plugins, loaded on first use so that the
// launch does not pay for them. A plugin is NAME.so in the plugin folder
// with one C entry point that returns its back-end's table of operations;
// the table's type names that entry point (`Backend::kEntryPoint`). A
// plugin holds its own copy of the static libraries it links, so the code
// in it keeps no process-wide state: the log's sink and the shared services
// belong to the program, and a back-end that needs them takes them through
// its table's calls.

// The plugin ABI: every plugin carries it as the C symbol
// `fieldcompass_plugin_abi` (a `const unsigned`, from platform/PluginAbi.cpp,
// which `fieldcompass_plugin` builds into each), and the loader refuses a
// plugin whose value differs before it touches anything else in it. Raise it
// with any change of a back-end table's layout or meaning, or of what the
// tables' calls pass (the types and classes they take and give).
inline constexpr unsigned kPluginAbiVersion = 3;
inline constexpr const char* kPluginAbiSymbol = "fieldcompass_plugin_abi";

// plugins/ of the build tree while the program runs from it, else the
// install's plugin folder beside the program's bin/.
std::filesystem::path pluginFolder();

// What the entry point `entryPoint` of plugin `name` returns; null when the
// plugin cannot be loaded, carries another ABI version or none, or lacks the
// entry point, which is logged once with the reason. A plugin is loaded once and stays for the process's
// life. From any thread.
const void* openPlugin(const std::string& name, const char* entryPoint);

template <class Backend>
const Backend* loadPlugin(const std::string& name)
{
    return static_cast<const Backend*>(openPlugin(name, Backend::kEntryPoint));
}

}  // namespace platform
