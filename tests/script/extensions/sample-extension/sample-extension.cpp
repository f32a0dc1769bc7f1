// A small extension library for the loader's tests: the global object Sample with the natives
// Sample.twice(x) and Sample.refuse(), which throws, and a set-up line that counts the entry's
// runs in Sample.loads.

#include "base/language/error.hpp"
#include "script/extensions/extension-contract.hpp"
#include "script/runtime/executive/executive.hpp"
#include "script/runtime/value/variable-number.hpp"

using namespace Nuvra::Script;

namespace {

TPointer<Variable> twice(VariableFunction*, Variable*, VariableArray* arguments) {
    return TPointer<Variable>(VariableNumber::newVariable(2 * Extension::argument(arguments, 0)->toNumber()));
}

TPointer<Variable> refuse(VariableFunction*, Variable*, VariableArray*) {
    throw Zelo::Kor::Language::Error("sample refuses");
}

} // namespace

extern "C" void nuvraScriptExtension(ExecutiveX_* executive, ExecutiveExtension* record) {
    Extension::nameExtension(record, "Sample");
    executive->compileStringX("SampleLoads=Script.isNumber(SampleLoads)?SampleLoads+1:1; var Sample={};");
    executive->setFunction("Sample.twice(x)", twice);
    executive->setFunction("Sample.refuse()", refuse);
}
