/*
 * Gives scripts the host's command line and the program's location through the global object
 * Application. The natives hold no state: each one reaches its executive through the function
 * object's super pointer, which initExtension() sets when it registers them. Results are built
 * anew from the executive's argc, argv and pathExecutable on each call.
 */
#include "script/extensions/application/application.hpp"

#include "base/system/shell-path.hpp"
#include "script/extensions/extension-contract.hpp"
#include "script/library/library-source.hpp"
#include "script/runtime/executive/executive.hpp"
#include "script/runtime/value/variable-number.hpp"
#include "script/runtime/value/variable-string.hpp"

#include <filesystem>
#include <system_error>

namespace Nuvra::Script::Extension::Application {

namespace {

// The cast is unchecked and relies on initExtension() having registered the function with an
// ExecutiveX_ pointer as its data.
const ExecutiveX_& executiveOf(VariableFunction* function) {
    return *static_cast<const ExecutiveX_*>(function->super);
}

// The name under which the running program was started, from the host's argument 0, or from
// the system when the host passed no arguments.
String executableName(const ExecutiveX_& executive) {
    if (executive.argc > 0 && executive.argv != nullptr && executive.argv[0] != nullptr) {
        return Zelo::Kor::System::Shell::getFileName(executive.argv[0]);
    }
    std::error_code error;
    // With the error_code overload a failed lookup throws nothing and leaves the path empty.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return Zelo::Kor::System::Shell::getFileName(self.c_str());
}

// The count includes argument 0, the program name.
TPointer<Variable> getCmdN(VariableFunction* function, Variable*, VariableArray*) {
    return TPointer<Variable>(VariableNumber::newVariable(executiveOf(function).argc));
}

// Indexes past the host's arguments give undefined.
TPointer<Variable> getCmdS(VariableFunction* function, Variable*, VariableArray* arguments) {
    const ExecutiveX_& executive = executiveOf(function);
    const std::uint32_t index = argument(arguments, 0)->toIndex();
    // The sign test must precede the cast: an argc of -1 would turn into 4294967295 and let nearly
    // any index through. With an argc of 3, indexes 0 to 2 pass.
    if (executive.argv == nullptr || executive.argc <= 0 ||
        index >= static_cast<std::uint32_t>(executive.argc) || executive.argv[index] == nullptr) {
        return undefinedResult();
    }
    return TPointer<Variable>(VariableString::newVariable(executive.argv[index]));
}

// Joins two separate sources, the stored folder and the name from executableName(), so "/opt/bin"
// and "app" give "/opt/bin/app".
TPointer<Variable> getExecutable(VariableFunction* function, Variable*, VariableArray*) {
    const ExecutiveX_& executive = executiveOf(function);
    String path = executive.pathExecutable;
    // The folder is "/" itself when the program lies in the root folder.
    if (path.isEmpty() || path.data()[path.length() - 1] != '/') {
        path += "/";
    }
    path += executableName(executive);
    return TPointer<Variable>(VariableString::newVariable(path));
}

TPointer<Variable> getPathExecutable(VariableFunction* function, Variable*, VariableArray*) {
    return TPointer<Variable>(VariableString::newVariable(executiveOf(function).pathExecutable));
}

constexpr NativeBinding natives[] = {
    {"Application.getCmdN", getCmdN},
    {"Application.getCmdS(x)", getCmdS},
    {"Application.getExecutable", getExecutable},
    {"Application.getPathExecutable", getPathExecutable},
};

} // namespace

void initExtension(ExecutiveX_* executive, ExecutiveExtension* record) {
    nameExtension(record, "Application");
    // The object has to exist before the natives are attached to it by their dotted names; the
    // library script is compiled last, when they are in place.
    executive->compileStringX("var Application={};");
    for (const NativeBinding& native : natives) {
        executive->setFunctionWithSuper(native.signature, native.procedure, executive);
    }
    compileLibrarySource(executive, "extensions/application/application.js");
}

} // namespace Nuvra::Script::Extension::Application
