/*
 * Finds a plugin's shared object, checks its ABI value and calls its entry point for the
 * back-end's table. openPlugin keeps each outcome in a map under one mutex, so load runs once per
 * plugin and entry point, and a failure is remembered like a success.
 */
#include "platform/Plugins.h"

#include "platform/Log.h"
#include "platform/ProgramLocation.h"

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace platform {

namespace {

std::mutex pluginsMutex;
// By plugin and entry point; null for one that did not load.
std::map<std::pair<std::string, std::string>, const void*> opened;

const void* load(const std::string& name, const char* entryPoint, std::string& reason)
{
    const std::filesystem::path folder = pluginFolder();
    // Never a folder relative to wherever the program was started from.
    if (!folder.is_absolute()) {
        reason = "the program's own folder is unknown";
        return nullptr;
    }
    const std::filesystem::path file = folder / (name + ".so");
    // RTLD_NOW makes an unresolved symbol fail here rather than in a later call. The handle stays
    // open because the returned table may lie in the plugin.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        reason = dlerror();
        return nullptr;
    }
    const void* abi = dlsym(handle, kPluginAbiSymbol);
    if (!abi) {
        reason = "it carries no ABI version";
        return nullptr;
    }
    if (const unsigned version = *static_cast<const unsigned*>(abi); version != kPluginAbiVersion) {
        reason = "its ABI version is " + std::to_string(version) + ", expected " + std::to_string(kPluginAbiVersion);
        return nullptr;
    }
    void* symbol = dlsym(handle, entryPoint);
    if (!symbol) {
        reason = dlerror();
        return nullptr;
    }
    return reinterpret_cast<const void* (*)()>(symbol)();
}

}  // namespace

std::filesystem::path pluginFolder()
{
    if (runsFromBuildTree())
        return std::filesystem::path(FIELDCOMPASS_BUILD_DIR) / "plugins";
    // Two steps up from the file: /opt/x/bin/app gives /opt/x.
    return programFile().parent_path().parent_path() / FIELDCOMPASS_PLUGIN_DIR;
}

const void* openPlugin(const std::string& name, const char* entryPoint)
{
    // Held through the load, so a second caller waits for the result; an entry point that called
    // openPlugin would deadlock.
    std::lock_guard lock(pluginsMutex);
    const auto key = std::make_pair(name, std::string(entryPoint));
    if (const auto found = opened.find(key); found != opened.end())
        return found->second;
    // Stands when load returns null without setting a reason, as when the entry point itself
    // returns null.
    std::string reason = "its entry point gave nothing";
    const void* backend = load(name, entryPoint, reason);
    if (!backend)
        log("plugin " + name + " not loaded: " + reason.substr(0, 300));
    opened.emplace(key, backend);
    return backend;
}

}  // namespace platform
