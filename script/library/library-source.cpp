#include "script/library/library-source.hpp"

#include "base/language/error.hpp"
#include "script/library/embedded-source.hpp"
#include "script/library/vm-native-call.hpp"
#include "script/runtime/executive/executive.hpp"

namespace Nuvra::Script {

void compileLibrarySource(ExecutiveX_* executive, std::string_view name) {
    const std::string_view source = embeddedScriptSource(name);
    if (source.data() == nullptr) {
        String message("missing library source ");
        message.append(name.data(), static_cast<std::uint32_t>(name.size()));
        throw Zelo::Kor::Language::Error(message);
    }
    // The shipped sources compile; should one not, the failure names it and the place.
    if (executive->compileString(source.data()) != compileSucceeded) {
        throwCompileError(*executive, name);
    }
}

} // namespace Nuvra::Script
