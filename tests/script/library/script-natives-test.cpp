/*
 * Exercises the natives of the Script object: type tests, comparison, running text, including
 * files, building functions and reading stack traces. Most checks evaluate one expression and
 * compare its text form, while thrownBy catches an error inside the script to compare its message.
 * The file tests write small scripts into a temporary folder and follow how names are looked up
 * and which file counts as included. Globals and the include path last for the whole inExecutive
 * body, so the order of checks within a test matters.
 */
#include "library-fixture.hpp"
#include "tests/base/stream/temporary-folder.hpp"

#include "script/runtime/value/variable-associative-array.hpp"
#include "script/runtime/value/variable-resource.hpp"
#include "script/runtime/value/variable-string.hpp"
#include "script/runtime/value/variable-utf16.hpp"
#include "script/runtime/vm/call-procedures.hpp"

#include <filesystem>

namespace LibraryTest {
namespace {

namespace fs = std::filesystem;

// Changes the process's current folder for one scope.
class CurrentFolder {
public:
    // The old folder is saved in the initialiser, before the body changes it. A folder that cannot
    // be entered throws here, and since construction then fails, the destructor does not run.
    explicit CurrentFolder(const std::string& path) : previous(fs::current_path()) { fs::current_path(path); }
    ~CurrentFolder() {
        std::error_code ignored;
        // The error-code overload is used because an exception leaving a destructor would end the
        // process.
        fs::current_path(previous, ignored);
    }
    // A copy would restore the folder a second time, possibly after another scope had changed it.
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    fs::path previous;
};

TEST(ScriptNatives, TypeTestsClassifyWithoutConverting) {
    inExecutive([] {
        // These three values are built natively and reach the scripts as globals; the array keeps
        // its own references to them for the length of the test.
        TPointer<Variable> keep[] = {
            TPointer<Variable>(VariableUtf16::newVariable(TString<unsigned short>())),
            TPointer<Variable>(VariableResource::newVariable(nullptr, nullptr)),
            TPointer<Variable>(VariableAssociativeArray::newVariable()),
        };
        setGlobal("wide", keep[0].get());
        setGlobal("handle", keep[1].get());
        setGlobal("table", keep[2].get());
        run("function f() {} var o = {};");
        // The numeric tests isNaN and isFinite do convert, so 'x' counts as NaN and '12' as
        // finite, whereas isNumber and isString look at the stored type and refuse '1' and the
        // wide string. Arrays and functions are not objects to isObject. Script.include is a
        // function but not a native one, unlike Script.isNull.
        const Evaluation cases[] = {
            {"Script.isUndefined(undefined)", "true"},
            {"Script.isUndefined()", "true"},
            {"Script.isUndefined(null)", "false"},
            {"Script.isNull(null)", "true"},
            {"Script.isNull(0)", "false"},
            {"Script.isNil(null) && Script.isNil(undefined)", "true"},
            {"Script.isNil(0)", "false"},
            {"Script.isNaN('x')", "true"},
            {"Script.isNaN('12')", "false"},
            {"Script.isFinite('12')", "true"},
            {"Script.isFinite(1/0)", "false"},
            {"Script.isFinite(NaN)", "false"},
            {"Script.isInfinite(-1/0)", "true"},
            {"Script.isInfinite(NaN)", "false"},
            {"Script.signBit(-1/Infinity)", "true"},
            {"Script.signBit(-0)", "false"}, // compiled as 0 - 0
            {"Script.signBit(0)", "false"},
            {"Script.signBit(-3)", "true"},
            {"Script.isBoolean(false)", "true"},
            {"Script.isBoolean(0)", "false"},
            {"Script.isNumber(1)", "true"},
            {"Script.isNumber('1')", "false"},
            {"Script.isString('a')", "true"},
            {"Script.isString(wide)", "false"},
            {"Script.isArray([])", "true"},
            {"Script.isArray(o)", "false"},
            {"Script.isResource(handle)", "true"},
            {"Script.isAssociativeArray(table)", "true"},
            {"Script.isAssociativeArray(o)", "false"},
            {"Script.isObject(o)", "true"},
            {"Script.isObject([])", "false"},
            {"Script.isObject(f)", "false"},
            {"Script.isFunction(f)", "true"},
            {"Script.isFunction(Script.include)", "true"},
            {"Script.isFunction(Script.isNull)", "true"},
            {"Script.isNativeFunction(Script.isNull)", "true"},
            {"Script.isNativeFunction(Script.include)", "false"},
            {"Script.isNativeFunction(f)", "false"},
            {"Script.isDefined(0)", "true"},
            {"Script.isDefined(undefined)", "false"},
            {"Script.isStackTrace('x')", "false"},
        };
        expectEvaluations(cases);
    });
}

// A native handed the caller's own array through apply reads its missing arguments as undefined
// and leaves that array as it was.
TEST(ScriptNatives, MissingArgumentsLeaveTheCallersArray) {
    inExecutive([] {
        // Each wrapper returns the length of the array it handed to apply. A native that filled in
        // its missing argument in place would turn [] into length 1. The last wrapper returns
        // nothing, because the call is expected to throw first.
        const Evaluation cases[] = {
            {"(function(a) { Script.isNull.apply(null, a); return a.length; })([])", "0"},
            {"(function(a) { Script.compare.apply(null, a); return a.length; })([1])", "1"},
            {"(function(a) { Convert.toNumber.apply(null, a); return a.length; })([])", "0"},
            {"(function(a) { 'abc'.indexOf.apply('abc', a); return a.length; })([])", "0"},
            {"(function(a) { Script.setFunctionFromString.apply(null, a); })([])",
             "Error: invalid arguments"},
        };
        expectEvaluations(cases);
    });
}

TEST(ScriptNatives, CompareIsTheRuntimeThreeWayComparison) {
    inExecutive([] {
        // NaN compares as -1 on either side, so the comparison is not symmetric. reverseCompare
        // negates the result instead of swapping the operands: compare(NaN, 1) is -1 and the
        // reverse is 1, while a swap would give compare(1, NaN), again -1. For differing texts
        // just the sign is checked.
        const Evaluation cases[] = {
            {"Script.compare(1.5, 1)", "1"},
            {"Script.compare(1, 3)", "-1"},
            {"Script.compare(1, 1.25)", "-1"},
            {"Script.compare('2', 10)", "-1"}, // compared as numbers
            {"Script.compare('a', 'b') < 0", "true"},
            {"Script.compare('b', 'a') > 0", "true"},
            {"Script.compare('a', 'a')", "0"},
            {"Script.compare(NaN, 1)", "-1"},
            {"Script.compare(1, NaN)", "-1"},
            {"Script.reverseCompare(2, 1)", "-1"},
            {"Script.reverseCompare(1, 1)", "0"},
            {"Script.reverseCompare(NaN, 1)", "1"},
        };
        expectEvaluations(cases);
    });
}

TEST(ScriptNatives, ExecuteRunsTextInsideTheCall) {
    inExecutive([] {
        EXPECT_EQ(evaluate("Script.execute('return 1+2;')"), "3");
        // Text that ends without a return gives undefined, yet its var declaration becomes a
        // global, which the next evaluation reads.
        EXPECT_EQ(evaluate("Script.execute('var q=1;')"), "undefined");
        EXPECT_EQ(evaluate("q"), "1");
        EXPECT_EQ(evaluate("Script.execute('return arguments[0]+arguments[1];', [4, 5])"), "9");
        // A second argument that is not an array is taken as no arguments, without an error.
        EXPECT_EQ(evaluate("Script.execute('return arguments.length;', 7)"), "0");
        EXPECT_EQ(evaluate("Script.executeSkipLines('return 1;\\nreturn 2;', [], 1)"), "2");
        // A negative line count skips nothing.
        EXPECT_EQ(evaluate("Script.executeSkipLines('return 1;', [], -1)"), "1");
        EXPECT_EQ(thrownBy("Script.execute(12);"), "invalid arguments");
        EXPECT_EQ(thrownBy("Script.execute();"), "invalid arguments");
        // The two spaces stand around an empty file name, since executed text has none.
        EXPECT_EQ(thrownBy("Script.execute('x=;');"), "Compile error in  line 1 column 4\n");
        EXPECT_EQ(thrownBy("Script.executeSkipLines('\\nx=;', [], 1);"),
                  "Compile error in  line 2 column 3\n");
    });
}

TEST(ScriptNatives, IncludeFindsFilesInSearchOrder) {
    TemporaryFolder folder;
    folder.write("first/lib.js", "return 'first';");
    folder.write("second/lib.js", "return 'second';");
    folder.write("second/only.js", "return 'only second';");
    folder.write("args.js", "return arguments[0] + ':' + arguments.length;");
    inExecutive([&] {
        // With no include path set yet and no such file in the current folder, the message repeats
        // the name just as the script gave it.
        EXPECT_EQ(thrownBy("Script.include('lib.js');"), "Unable to open \"lib.js\"\n");
        // The second folder is added before the first on purpose, so the next lookup shows that
        // the order of the calls decides and not the folder names.
        EXPECT_EQ(evaluate("Script.setIncludePath(" + quoted(folder.path("second")) + ")"), "true");
        EXPECT_EQ(evaluate("Script.setIncludePath(" + quoted(folder.path("first")) + ")"), "true");
        // Appended: the earlier directory wins.
        EXPECT_EQ(evaluate("Script.include('lib.js')"), "second");
        EXPECT_EQ(evaluate("Script.include('only.js')"), "only second");
        // A full path opens its file directly, so the include path, where "second" would win, has
        // no say.
        EXPECT_EQ(evaluate("Script.include(" + quoted(folder.path("first/lib.js")) + ")"), "first");
        {
            // The name as given, relative to the current folder, comes before the include path.
            const CurrentFolder inFirst(folder.path("first"));
            EXPECT_EQ(evaluate("Script.include('lib.js')"), "first");
        }
        EXPECT_EQ(evaluate("Script.include(" + quoted(folder.path("args.js")) + ", [5])"), "5:1");
        // setIncludePath turns its argument into text, so 5 is stored as a folder named "5" at the
        // tail of the list. include is stricter and refuses a number.
        EXPECT_EQ(evaluate("Script.setIncludePath(5)"), "true");
        EXPECT_EQ(textOf(getExecutive().includePath.getTail()->value), "5");
        EXPECT_EQ(thrownBy("Script.include(3);"), "invalid arguments");
    });
}

TEST(ScriptNatives, IncludedFileStackFollowsIncludes) {
    TemporaryFolder folder;
    // The name is asked for after b.js has ended, so the value a.js returns shows that the inner
    // file is still the one reported.
    const std::string a = folder.write("a.js", "Script.include('b.js'); return Script.getIncludedFile();");
    folder.write("b.js", "var fromB = 1;");
    const std::string broken = folder.write("broken.js", "var x = 1;\nx = ;\n");
    inExecutive([&] {
        EXPECT_EQ(evaluate("Script.getIncludedFile()"), "undefined");
        // b.js is in neither the current folder nor an include-path folder: found beside a.js.
        EXPECT_EQ(evaluate("Script.include(" + quoted(a) + ")"), folder.path("b.js"));
        // The script records the reported name before and after an include that fails to compile.
        // Both are b.js, so a file that never ran does not replace the last one. The compile
        // message ends with a line break, which is why the joined text has one just before a
        // comma.
        const std::string failed = run("var stack = [];"
                                       "Script.include(" +
                                       quoted(a) +
                                       ");"
                                       "stack[0] = Script.getIncludedFile();"
                                       "try { Script.include(" +
                                       quoted(broken) +
                                       "); }"
                                       "catch (e) { stack[1] = e.message; }"
                                       "stack[2] = Script.getIncludedFile();"
                                       "return stack;")
                                       .text();
        EXPECT_EQ(failed, folder.path("b.js") + ",Compile error in " + broken + " line 2 column 5\n," +
                              folder.path("b.js"));
    });
}

// Each included file's name leaves the stack when its code ends, so a relative include is
// sought beside the file that asks for it; getIncludedFile keeps naming the file included last.
TEST(ScriptNatives, NestedIncludesSearchBesideTheIncludingFile) {
    TemporaryFolder folder;
    // After sub/b.js ends, seen[2] still names it, but c.js must be sought beside a.js. A search
    // based on the last included file would look in sub, where there is no c.js, and the include
    // would fail.
    const std::string a = folder.write("a.js", "seen[0] = Script.getIncludedFile();"
                                               "Script.include('sub/b.js');"
                                               "seen[2] = Script.getIncludedFile();"
                                               "Script.include('c.js');");
    folder.write("sub/b.js", "seen[1] = Script.getIncludedFile();");
    folder.write("c.js", "seen[3] = Script.getIncludedFile();");
    inExecutive([&] {
        EXPECT_EQ(run("var seen = []; Script.include(" + quoted(a) + "); return seen;").text(),
                  a + "," + folder.path("sub/b.js") + "," + folder.path("sub/b.js") + "," +
                      folder.path("c.js"));
        // The run has finished, so every name pushed by the nested includes must have been popped
        // again.
        EXPECT_TRUE(getExecutive().instructionContext->includedFiles.empty());
    });
}

// Probe.includedFiles(): the stack of included files of the running context, the names cut to
// what follows probeRoot, joined by commas.
std::string probeRoot;

// Copies the names out of the running context, pushes the joined text as the result and then
// returns through the virtual machine's own return procedure. The push has to come first, because
// the return hands back the value on the stack.
void probeIncludedFiles(InstructionContext& context, Variable*) {
    std::string names;
    for (const String& name : context.includedFiles) {
        std::string text = textOf(name);
        // The prefix is cut only where a name starts with the root; another name stays whole, so
        // an unexpected file shows its full path in a failure.
        if (text.rfind(probeRoot, 0) == 0) {
            text.erase(0, probeRoot.size());
        }
        names += (names.empty() ? "" : ",") + text;
    }
    context.push(VariableString::newVariable(String(names.c_str())));
    instructionReturn(&context, nullptr);
}

// Passed to initExecutive as its callback, so the probe exists before the first test script runs.
// The Probe object is created first, to give the dotted name an object to live on.
void registerProbe(ExecutiveX_* executive) {
    executive->compileStringX("Probe = {};");
    executive->setNativeVmFunction("Probe.includedFiles", probeIncludedFiles, nullptr);
}

// However an included file's code is left (its end, a top-level return, a throw caught outside
// it, a generator it calls last suspending, an include it ends with), its name leaves the stack
// then and not before; both builds of the program, with and without tail calls, agree.
TEST(ScriptNatives, IncludedFileLeavesTheStackOnEveryExit) {
    TemporaryFolder folder;
    // The trailing slash is part of the prefix, so names come out as "outer.js" and not
    // "/outer.js".
    probeRoot = folder.path() + "/";
    // Takes a snapshot inside each included file and another after it has been left, so the
    // expected text alternates between the longer stack and plain "outer.js". gen yields its
    // snapshot, and tail.js is included twice so that the generator is also called after it has
    // suspended once.
    const std::string outer = folder.write(
        "outer.js", "function gen() { while (true) { yield Probe.includedFiles(); } }"
                    "seen.push(Probe.includedFiles());"
                    "Script.include('sub/returns.js'); seen.push(Probe.includedFiles());"
                    "try { Script.include('sub/throws.js'); } catch (e) {} seen.push(Probe.includedFiles());"
                    "seen.push(Script.include('sub/tail.js')); seen.push(Probe.includedFiles());"
                    "seen.push(Script.include('sub/tail.js')); seen.push(Probe.includedFiles());"
                    "seen.push(Script.include('sub/delegates.js')); seen.push(Probe.includedFiles());");
    folder.write("sub/returns.js",
                 "seen.push(Probe.includedFiles()); if (true) { return 1; } seen.push('never');");
    folder.write("sub/throws.js", "seen.push(Probe.includedFiles()); throw new Error('out');");
    // The generator call is the last thing this file does, so with tail calls its frame may be
    // replaced; the name must still be listed while gen runs and be gone once it yields.
    folder.write("sub/tail.js", "return gen();");
    // delegate.js is found beside this file, in sub. The snapshot it returns must list outer.js,
    // delegates.js and itself, so ending with an include may not drop the including file's name
    // early.
    folder.write("sub/delegates.js", "return Script.include('delegate.js');");
    folder.write("sub/delegate.js", "return Probe.includedFiles();");
    for (const bool optimizing : {true, false}) {
        // inExecutive is not used here because the optimising setting has to be chosen before
        // initialisation and the probe passed in as a callback. Each setting gets a thread, and so
        // an executive, of its own.
        Testing::inScriptThread([&] {
            getExecutive().setOptimizing(optimizing);
            ASSERT_TRUE(initExecutive(0, nullptr, registerProbe)) << textOf(getExecutive().errorText);
            EXPECT_EQ(
                run("var seen = []; Script.include(" + quoted(outer) + "); return seen.join(' | ');").text(),
                "outer.js | outer.js,sub/returns.js | outer.js | outer.js,sub/throws.js | outer.js | "
                "outer.js,sub/tail.js | outer.js | outer.js,sub/tail.js | outer.js | "
                "outer.js,sub/delegates.js,sub/delegate.js | outer.js")
                << (optimizing ? "optimised" : "unoptimised");
            endExecutive();
        });
    }
}

TEST(ScriptNatives, IncludeOnceTakesEachFullPathOnce) {
    TemporaryFolder folder;
    const std::string counter = folder.write("count.js", "counter = counter + 1;");
    const std::string broken = folder.write("broken.js", "(");
    // This empty file is here for its folder: "sub/../count.js" needs an existing sub to resolve.
    folder.write("sub/other.js", "");
    inExecutive([&] {
        // Two names of one full path, then a plain include, which ignores the set.
        EXPECT_EQ(run("counter = 0;"
                      "Script.includeOnce(" +
                      quoted(counter) +
                      ");"
                      "Script.includeOnce(" +
                      quoted(folder.path("sub/../count.js")) +
                      ");"
                      "Script.include(" +
                      quoted(counter) +
                      ");"
                      "return counter;")
                      .text(),
                  "2");
        // Marked before it ran: a file whose include failed is not tried again.
        EXPECT_EQ(run("var seen = [];"
                      "try { Script.includeOnce(" +
                      quoted(broken) +
                      "); } catch (e) { seen[0] = e.message; }"
                      "seen[1] = Script.includeOnce(" +
                      quoted(broken) +
                      ");"
                      "return seen;")
                      .text(),
                  "Compile error in " + broken + " line 1 column 2\n,undefined");
        // A file that cannot be found is an error for includeOnce too, unlike one it has already
        // taken, which gives undefined.
        EXPECT_EQ(thrownBy("Script.includeOnce('missing.js');"), "Unable to open \"missing.js\"\n");
    });
}

TEST(ScriptNatives, IncludeSkipLinesDropsLeadingLines) {
    TemporaryFolder folder;
    const std::string file = folder.write("skip.js", "#!/usr/bin/nuvra\nreturn 7;\n");
    const std::string broken = folder.write("late.js", "#!\n\nx = ;\n");
    inExecutive([&] {
        EXPECT_EQ(evaluate("Script.includeSkipLines(" + quoted(file) + ", [], 1)"), "7");
        EXPECT_EQ(thrownBy("Script.includeSkipLines(" + quoted(broken) + ", [], 1);"),
                  "Compile error in " + broken + " line 3 column 5\n");
    });
}

// Functions are built from a file or a text, with or without a name and parameter list. In the
// Script.g case, g(1, 2, 3) sets sum to 3 and returns twice(3) + 3 = 9. The array then reads the
// global sum as 3 before g(5) runs; there y is missing, so the sum and the result are NaN.
TEST(ScriptNatives, FunctionsFromFilesAndTexts) {
    TemporaryFolder folder;
    const std::string body = folder.write("body.js", "return a * b;");
    // No parameter names go with this body, so it reads its values by position from arguments.
    const std::string anonymous = folder.write("anonymous.js", "return arguments[0] * arguments[1];");
    inExecutive([&] {
        EXPECT_EQ(evaluate("Script.getFunctionFromString('return arguments.length;')(1, 2)"), "2");
        // Making an unnamed function must leave nothing behind under this name on the Script
        // object.
        EXPECT_EQ(evaluate("Script.isUndefined(Script.__fn)"), "true");
        // evaluate takes a single expression, so the statements are wrapped in a function that is
        // called at once.
        EXPECT_EQ(evaluate("(function() { Obj = {}; Script.setFunctionFromFile('Obj.f(a,b)', " +
                           quoted(body) + "); return Obj.f(6, 7); })()"),
                  "42");
        EXPECT_EQ(evaluate("Script.getFunctionFromFile(" + quoted(anonymous) + ")(2, 3)"), "6");
        // Named parameters read the arguments; the body's own declarations stay global.
        EXPECT_EQ(run("Script.setFunctionFromString('Script.g( x , y )',"
                      " 'var sum = x + y; function twice(v) { return v * 2; } return twice(sum) + "
                      "arguments.length;');"
                      "return [Script.g(1, 2, 3), sum, twice(4), Script.g(5)];")
                      .text(),
                  "9,3,8,NaN");
        // The inner function reads parameter b after Script.h has returned, so parameters of a
        // function built from text must be captured like ordinary ones: 11 goes in as a and comes
        // back through b.
        EXPECT_EQ(evaluate("(function(a) { Script.setFunctionFromString('Script.h(b)', "
                           "'return function() { return b; };'); return Script.h(a)(); })(11)"),
                  "11");
        // 1x cannot be a parameter name, so the name text itself fails to compile.
        EXPECT_EQ(thrownBy("Script.setFunctionFromString('Script.k(1x)', 'return 1;');"),
                  "Compile error in  line 1 column 1\n");
        // A missing object on the path is not made: the binding fails as an assignment would.
        EXPECT_EQ(thrownBy("Script.setFunctionFromString('Missing.f(a)', 'return a;');"),
                  thrownBy("Missing.f = 1;"));
        EXPECT_EQ(thrownBy("Script.getFunctionFromFile('missing.js');"), "Unable to open \"missing.js\"\n");
        // The body must be a string; a number is refused and not converted to text.
        EXPECT_EQ(thrownBy("Script.setFunctionFromString('f', 1);"), "invalid arguments");
        EXPECT_EQ(thrownBy("Script.getFunctionFromString('return ;;)');"),
                  "Compile error in  line 1 column 11\n");
    });
}

TEST(ScriptNatives, StackTracesAndSourceProtection) {
    inExecutive([] {
        // The error is created inside thrower and caught in trace, so thrower is the innermost
        // entry of the trace that is returned.
        run("function thrower() { throw new Error('x'); }"
            "function trace() { try { thrower(); } catch (e) { return e.stackTrace; } }");
        EXPECT_EQ(evaluate("Script.isStackTrace(trace())"), "true");
        EXPECT_EQ(evaluate("Script.stackTraceWithLevel(trace(), 0)"), "");
        // -0.5 is cut to 0 and gives no entries; rounding it down to -1 would give the full trace
        // instead.
        EXPECT_EQ(evaluate("Script.stackTraceWithLevel(trace(), 0.5 - 1)"), "");
        const std::string one = evaluate("Script.stackTraceWithLevel(trace(), 1)");
        EXPECT_EQ(one.rfind("- memory line 1", 0), 0u) << one;
        // A negative level means the whole trace, the same as a level greater than its depth.
        EXPECT_EQ(
            evaluate("Script.stackTraceWithLevel(trace(), -1) == Script.stackTraceWithLevel(trace(), 99)"),
            "true");
        EXPECT_EQ(thrownBy("Script.stackTraceWithLevel('x', 1);"), "invalid arguments");
        // Protection stays on the function, so this has to follow the checks that expect thrower's
        // line. Afterwards the same one-level request gives empty text, because the innermost
        // entry is hidden.
        EXPECT_EQ(evaluate("Script.protectSource(thrower)"), "undefined");
        EXPECT_EQ(evaluate("Script.stackTraceWithLevel(trace(), 1)"), "");
        // A value that is not a function is accepted without an error.
        EXPECT_EQ(evaluate("Script.protectSource(1)"), "undefined");
    });
}

TEST(ScriptNatives, PrototypeOf) {
    inExecutive([] {
        // Identity is compared, so a copy of F.prototype would not pass. The wrapper function
        // keeps the declaration of F inside a single expression.
        EXPECT_EQ(
            evaluate(
                "(function() { function F() {} return Script.getPrototypeOf(new F()) === F.prototype; })()"),
            "true");
        // A value without a prototype gives undefined and does not throw.
        EXPECT_EQ(evaluate("Script.getPrototypeOf(undefined)"), "undefined");
    });
}

} // namespace
} // namespace LibraryTest
