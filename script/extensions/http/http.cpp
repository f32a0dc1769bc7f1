#include "script/extensions/http/http.hpp"

#include "script/extensions/extension-contract.hpp"
#include "script/library/library-source.hpp"

namespace Nuvra::Script::Extension::HTTP {

void initExtension(ExecutiveX_* executive, ExecutiveExtension* record) {
    nameExtension(record, "HTTP");
    compileLibrarySource(executive, "extensions/http/http.js");
}

} // namespace Nuvra::Script::Extension::HTTP
