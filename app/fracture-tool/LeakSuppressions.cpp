// The importer's STL reader loses two allocations when it gives up on a malformed file; they are
// in the library, not ours to fix, so the leak checker of sanitizer builds is told to ignore them.
// Without a sanitizer nothing calls this function.
extern "C" const char* __lsan_default_suppressions() { return "leak:libassimp.so\n"; }
