#pragma once

// Kept for code that names the class's own header.
#include "script/runtime/value/variable-utf.hpp"
