#pragma once

// The Shell services: paths, whole files, file tests and times, directories, text
// replacement, environment, processes and directory trees.
#include "base/system/shell-contents.hpp"
#include "base/system/shell-environment.hpp"
#include "base/system/shell-file.hpp"
#include "base/system/shell-find.hpp"
#include "base/system/shell-path.hpp"
#include "base/system/shell-process.hpp"
#include "base/system/shell-text-replace.hpp"
#include "base/system/shell-tree.hpp"
