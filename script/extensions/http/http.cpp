#include "script/extensions/http/http.hpp"

#include "base/system/replacement-file.hpp"
#include "script/extensions/buffer/variable-buffer.hpp"
#include "script/extensions/extension-contract.hpp"
#include "script/extensions/handle-resource.hpp"
#include "script/library/library-source.hpp"
#include "script/runtime/executive/executive.hpp"
#include "script/runtime/value/variable-boolean.hpp"
#include "script/runtime/value/variable-number.hpp"

#include <memory>

namespace Nuvra::Script::Extension::HTTP {

namespace {

using Zelo::Kor::System::ReplacementFile;
using DownloadFile = std::unique_ptr<ReplacementFile>;

// A download's file: the body goes to a temporary beside the target, which replaces the target
// only once the whole body has come, so a download cut short leaves the old file as it was.
// HTTP.openDownload_(name): the file, or undefined when it cannot be made.
TPointer<Variable> openDownload(VariableFunction*, Variable*, VariableArray* arguments) {
    auto file = std::make_unique<ReplacementFile>(argument(arguments, 0)->toString().data());
    if (!file->isOpen()) {
        return undefinedResult();
    }
    return newResource(std::move(file));
}

// HTTP.writeDownload_(file, buffer): whether the buffer's used bytes were all written.
TPointer<Variable> writeDownload(VariableFunction*, Variable*, VariableArray* arguments) {
    ReplacementFile* file = requireResource<DownloadFile>(argument(arguments, 0));
    const auto* buffer = requireClass<Buffer::VariableBuffer>(argument(arguments, 1));
    return TPointer<Variable>(
        VariableBoolean::newVariable(file->write(buffer->bytes.data, buffer->bytes.length)));
}

// HTTP.commitDownload_(file): whether the file now stands in place of the target.
TPointer<Variable> commitDownload(VariableFunction*, Variable*, VariableArray* arguments) {
    return TPointer<Variable>(
        VariableBoolean::newVariable(requireResource<DownloadFile>(argument(arguments, 0))->commit()));
}

} // namespace

// The source keeps the download natives to itself and removes them from HTTP.
void initExtension(ExecutiveX_* executive, ExecutiveExtension* record) {
    nameExtension(record, "HTTP");
    executive->compileStringX("var HTTP={};");
    executive->setFunction("HTTP.openDownload_(name)", openDownload);
    executive->setFunction("HTTP.writeDownload_(file,buffer)", writeDownload);
    executive->setFunction("HTTP.commitDownload_(file)", commitDownload);
    compileLibrarySource(executive, "extensions/http/http.js");
}

} // namespace Nuvra::Script::Extension::HTTP
