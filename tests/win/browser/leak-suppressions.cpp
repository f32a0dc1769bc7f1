// The browser's own libraries keep process-long caches that the leak checker reports at exit: font
// configuration and the JavaScript engine's start-up allocations. They are not this code's memory.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libjavascriptcoregtk-4.1.so\n";
}
