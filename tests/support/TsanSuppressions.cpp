// Linked into the tests of a ThreadSanitizer build only. Qt, GLib (under
// Qt's event loop) and cpp-httplib (the tests' loopback servers) are not
// built with the sanitizer: their own threads, such as Qt's image-scaling
// pool or a server's workers, hand memory over with synchronisation it
// cannot see, so the allocator and copy calls they make look like races.
// The dynamic loader is not built with it either: the thread-local blocks
// of a plugin, which it allocates for a thread at its first use and frees
// when the thread ends, look like races between threads. Our code's own
// accesses are still checked.
extern "C" const char* __tsan_default_suppressions()
{
    return "called_from_lib:libQt6Core.so.6\n"
           "called_from_lib:libQt6Gui.so.6\n"
           "called_from_lib:libglib-2.0.so.0\n"
           "called_from_lib:libcpp-httplib.so\n"
           "called_from_lib:ld-linux-x86-64.so.2\n";
}
