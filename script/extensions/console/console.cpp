#include "script/extensions/console/console.hpp"

#include "base/stream/file.hpp"
#include "base/stream/stream.hpp"
#include "script/extensions/console/raw-terminal.hpp"
#include "script/extensions/extension-contract.hpp"
#include "script/runtime/executive/executive.hpp"
#include "script/runtime/value/variable-boolean.hpp"
#include "script/runtime/value/variable-string.hpp"

#include <cstdio>
#include <optional>

namespace Nuvra::Script::Extension::Console {

namespace {

// The text ends at its first NUL byte, as formatted output of "%s" would end it.
TPointer<Variable> write(VariableFunction*, Variable*, VariableArray* arguments) {
    std::fputs(argument(arguments, 0)->toString().data(), stdout);
    return undefinedResult();
}

// A line on the console ends in "\n".
TPointer<Variable> writeLn(VariableFunction*, Variable*, VariableArray* arguments) {
    std::fputs(argument(arguments, 0)->toString().data(), stdout);
    std::fputc('\n', stdout);
    return undefinedResult();
}

// One line of at most max bytes, its line end kept; undefined for a refused limit or when the
// input has ended.
TPointer<Variable> readLn(VariableFunction*, Variable*, VariableArray* arguments) {
    const std::optional<std::uint32_t> limit = acceptedCount(argument(arguments, 0));
    if (!limit) {
        return undefinedResult();
    }
    Zelo::Kor::System::File input;
    input.openStdIn();
    String line;
    if (*limit > 0 && !Zelo::Kor::Stream::readLn(input, line, *limit)) {
        return undefinedResult();
    }
    return TPointer<Variable>(VariableString::newVariable(line));
}

TPointer<Variable> keyHit(VariableFunction*, Variable*, VariableArray*) {
    const RawTerminal terminal;
    return TPointer<Variable>(VariableBoolean::newVariable(terminal.keyWaiting()));
}

// A key's low byte; 0 (the first code of an extended key) and no key at all give "".
TPointer<Variable> keyText(const RawTerminal& terminal) {
    const int key = terminal.readKey();
    String text;
    if (key > 0) {
        text += static_cast<char>(key);
    }
    return TPointer<Variable>(VariableString::newVariable(text));
}

TPointer<Variable> getChar(VariableFunction*, Variable*, VariableArray*) {
    const RawTerminal terminal;
    return keyText(terminal);
}

// Never waits: "" when no key is waiting.
TPointer<Variable> getKey(VariableFunction*, Variable*, VariableArray*) {
    const RawTerminal terminal;
    if (!terminal.keyWaiting()) {
        return TPointer<Variable>(VariableString::newVariable(""));
    }
    return keyText(terminal);
}

} // namespace

void initExtension(ExecutiveX_* executive, ExecutiveExtension* record) {
    nameExtension(record, "Console");
    executive->compileStringX("var Console={};");
    executive->setFunction("Console.write(str)", write);
    executive->setFunction("Console.writeLn(str)", writeLn);
    executive->setFunction("Console.readLn(max)", readLn);
    executive->setFunction("Console.keyHit()", keyHit);
    executive->setFunction("Console.getChar()", getChar);
    executive->setFunction("Console.getKey()", getKey);
}

} // namespace Nuvra::Script::Extension::Console
