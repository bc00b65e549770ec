// A plugin from before the ABI version: its entry point answers, so only
// the version check keeps it out.
extern "C" const void* fieldcompass_test_backend()
{
    static const int backend = 0;
    return &backend;
}
