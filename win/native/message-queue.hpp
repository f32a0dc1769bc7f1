#pragma once

#include <functional>

#include "win/native/window-types.hpp"

namespace Zelo::Win {

// Starts the toolkit once per process; the first caller becomes the UI thread. False without a display.
bool initializeUserInterface();
bool isUserInterfaceThread();

// The UI thread's queue: any thread may post; only the UI thread takes messages out.
void postMessage(const Message& message);
void postQuitMessage(int exitCode);
// Runs a task on the UI thread from the next peek on; how messages sent from other threads get there.
void postTask(std::function<void()> task);

// Runs pending toolkit events and tasks, then takes the oldest posted message. False when none waits.
bool peekMessage(Message& message);
// Blocks in the toolkit's main loop until an event or a posted message arrives.
void waitMessage();

} // namespace Zelo::Win
