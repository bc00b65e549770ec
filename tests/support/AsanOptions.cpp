// Linked into the tests of an AddressSanitizer build only. GCC 12's leak
// checker tells glibc's layout of a thread's dynamic TLS blocks (those of
// libraries loaded at run time, such as the plugins) by their address, and
// where an address misleads it, its tracer crashes on the way out of a case
// that passed. Not intercepting __tls_get_addr leaves those blocks out.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
