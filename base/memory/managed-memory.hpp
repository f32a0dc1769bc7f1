#pragma once

// Everything of the managed-memory model in one include.
#include "base/memory/managed-object.hpp"
#include "base/memory/memory-pool-active.hpp"
#include "base/memory/memory-pool-unified.hpp"
#include "base/memory/pointer-x.hpp"
#include "base/memory/pointer.hpp"
#include "base/memory/process-registry.hpp"
#include "base/memory/singleton-process.hpp"
#include "base/memory/singleton-thread.hpp"
#include "base/memory/thread-memory.hpp"
