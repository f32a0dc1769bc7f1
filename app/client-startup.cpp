#include "app/client-startup.hpp"

#include "app/repository.hpp"
#include "base/system/thread.hpp"
#include "script/extensions/built-in-extensions.hpp"
#include "script/runtime/vm/script-memory.hpp"

#include <chrono>
#include <cstdio>
#include <string_view>
#include <thread>

namespace Tavrin {

namespace {

using Nuvra::Script::ExecutiveX_;

// The general extensions, in the order every executive of the program registers them; Crypt and
// OpenSSL follow once scripts can no longer load extension libraries from disk.
constexpr const char* generalExtensions[] = {
    "Console",   "Application", "Thread", "Buffer", "DateTime", "Math",    "File",
    "ShellFind", "Shell",       "Base64", "CSV",    "JSON",     "MD5",     "Random",
    "SHA256",    "SHA512",      "Socket", "URL",    "HTTP",     "Pixel32",
};

void registerByName(ExecutiveX_* executive, std::string_view name) {
    for (const auto& extension : Nuvra::Script::Extension::builtInExtensions()) {
        if (name == extension.name) {
            executive->registerInternalExtension(extension.entry, Nuvra::Script::String(extension.name));
            return;
        }
    }
}

void printError(const Nuvra::Script::String& error) {
    std::fwrite(error.data(), 1, error.length(), stderr);
    if (error.length() == 0 || error.data()[error.length() - 1] != '\n') {
        std::fputc('\n', stderr);
    }
}

} // namespace

void registerRepositoryNatives(ExecutiveX_* executive) {
    registerByName(executive, "Crypt");
    registerByName(executive, "OpenSSL");
    executive->compileStringX("Script.requireExtension(\"Application\");");
    executive->compileStringX("Script.requireExtension(\"OpenSSL\");");
    bindRepositoryNatives(executive);
    // The repository's relative paths resolve beside the executable.
    executive->compileStringX("Script.requireExtension(\"Shell\");");
    executive->compileStringX("Shell.chdir(Application.getPathExecutable());");
}

void registerAppExtensions(ExecutiveX_* executive) {
    for (const char* name : generalExtensions) {
        registerByName(executive, name);
    }
    executive->compileStringX("Script.requireExtension=Script.requireInternalExtension;");
    registerRepositoryNatives(executive);
    executive->compileStringX("Application.executeRepository(\"tavrin-init.js\");");
}

// COM has no counterpart here: its set-up succeeds and does nothing.
void initComAndClient() {
    Nuvra::Script::executeString("Application.initClient();");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
}

void workerThreadMain(void*) {
    Nuvra::Script::initScriptMemory();
    if (Nuvra::Script::initExecutive(0, nullptr, registerAppExtensions)) {
        initComAndClient();
    }
    Nuvra::Script::endExecutive();
}

int runClient(int argc, char** argv, const std::function<int()>& runStrip) {
    Zelo::Kor::System::Thread worker;
    worker.start(workerThreadMain, nullptr);
    int exitCode = 1;
    if (Nuvra::Script::initExecutive(argc, argv, registerAppExtensions)) {
        Nuvra::Script::executeString("Application.initClient();");
        exitCode = runStrip();
        Nuvra::Script::endExecutive();
    } else {
        printError(Nuvra::Script::getExecutive().errorText);
    }
    // The process ends only after the worker's scripts have returned (a worker that could not
    // be started leaves nothing to join).
    worker.join();
    return exitCode;
}

} // namespace Tavrin
