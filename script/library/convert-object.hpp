#pragma once

namespace Nuvra::Script {

class ExecutiveX_;

// The global Convert object and its natives: toBoolean, toNumber, toString, toStringSource, toUtf8, toUtf16,
// toUtf32 and numberFormat, appended to the executive's program.
void registerConvertObject(ExecutiveX_* executive);

} // namespace Nuvra::Script
