// Built into every plugin by `fieldcompass_plugin`: the ABI version the
// loader compares with its own before it uses the plugin.
#include "platform/Plugins.h"

extern "C" const unsigned fieldcompass_plugin_abi = platform::kPluginAbiVersion;
