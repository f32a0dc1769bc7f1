#pragma once

namespace Nuvra::Script {

class ExecutiveX_;

// The thirteen natives of each text family, bound on String.prototype (with Utf8 as a second name of
// String), Utf16.prototype and Utf32.prototype. Each appends its bindings to the executive's program.
void registerStringPrototype(ExecutiveX_* executive);
void registerUtf16Prototype(ExecutiveX_* executive);
void registerUtf32Prototype(ExecutiveX_* executive);

} // namespace Nuvra::Script
