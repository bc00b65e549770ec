// A plugin built against another ABI: its entry point answers, so only the
// version check keeps it out.
#include "platform/Plugins.h"

extern "C" const unsigned fieldcompass_plugin_abi = platform::kPluginAbiVersion + 1;

extern "C" const void* fieldcompass_test_backend()
{
    static const int backend = 0;
    return &backend;
}
