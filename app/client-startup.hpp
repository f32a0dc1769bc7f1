#pragma once

#include "script/runtime/executive/executive.hpp"

#include <functional>

// The program's spine: the close option, the two threads that each run the repository's start
// script in an executive of their own, and the shutdown that waits for the worker.
namespace Tavrin {

// The extension-registration callback of every executive of the program: the UI thread's, the
// worker's, and those that script threads build from them.
void registerAppExtensions(Nuvra::Script::ExecutiveX_* executive);
void registerRepositoryNatives(Nuvra::Script::ExecutiveX_* executive);

// The whole run after the option scan: starts the worker, initialises the UI thread's executive,
// runs "Application.initClient();" and then `runStrip`, and waits for the worker. The exit code is
// the strip's, or 1 (with the executive's last error on standard error) when the UI thread's
// executive could not be initialised.
int runClient(int argc, char** argv, const std::function<int()>& runStrip);

// The worker thread's body.
void workerThreadMain(void* argument);
void initComAndClient();

} // namespace Tavrin
