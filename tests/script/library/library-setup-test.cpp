/*
 * Runs small scripts against the standard library's arrays, errors, bind, create, with and
 * forEach, and compares the text forms of what they return. Each test body gets its own executive
 * through inExecutive, so globals set by one test do not reach another, though they do last from
 * one run to the next inside a test. Array results go through elementsReturnedBy, which compares
 * element by element and so tells a nested array from a flat one where joined text would not.
 */
#include "library-fixture.hpp"

namespace LibraryTest {
namespace {

using Texts = std::vector<std::string>;

// A source that returns an array, and the text forms of the elements it must hold.
struct ArrayCase {
    const char* source;
    Texts expected;
};

// A failed run becomes a one-element list holding the error text, so a mismatch prints the script
// error instead of an empty list.
Texts elementsReturnedBy(const std::string& source) {
    const Run result = run(source);
    if (!result.succeeded) {
        return {result.error};
    }
    return elementsOf(result.value.get());
}

template <std::size_t N> void expectElements(const ArrayCase (&cases)[N]) {
    for (const ArrayCase& c : cases) {
        EXPECT_EQ(elementsReturnedBy(c.source), c.expected) << c.source;
    }
}

// Walks the executive's linked extension list right after initialisation, before any script has
// run, so the count covers set-up alone. Adding or removing a library step changes the expected
// 10.
TEST(LibrarySetup, EveryStepHasAnUnlistedRecord) {
    inExecutive([] {
        // One record of the machine's set-up, then one for each of the nine library steps.
        std::size_t records = 0;
        for (auto* node = getExecutive().extensionList.getHead(); node != nullptr; node = node->next) {
            ++records;
            EXPECT_EQ(node->value.listed, 0);
            EXPECT_TRUE(node->value.fileName.isEmpty());
        }
        EXPECT_EQ(records, 10u);
    });
}

TEST(LibrarySetup, SortReturnsANewSortedArray) {
    inExecutive([] {
        // Numbers sort by value: [10,9,1] gives 1, 9, 10, where text order would give 1, 10, 9.
        // The last case sorts without using the result and finds the receiver unchanged.
        const ArrayCase cases[] = {
            {"return [3,1,2].sort();", {"1", "2", "3"}},
            {"return [1,2,3].reverseSort();", {"3", "2", "1"}},
            {"return ['b','a','c'].sort();", {"a", "b", "c"}},
            {"return [10,9,1].sort();", {"1", "9", "10"}},
            {"return [].sort();", {}},
            {"return [2,1,3].sort(function(a, b) { return b - a; });", {"3", "2", "1"}},
            // Equal to the pivot: goes before it, so equal elements swap.
            {"return ['x','y'].sort(function(a, b) { return 0; });", {"y", "x"}},
            {"var a = [3,1]; a.sort(); return a;", {"3", "1"}},
        };
        expectElements(cases);
        // Even with nothing to sort, the result must be a separate array, so a caller may change
        // it without touching the original.
        EXPECT_EQ(run("var e = []; var s = e.sort(); return Script.isArray(s) && s != e;").text(), "true");
    });
}

TEST(LibrarySetup, SortKeepsArrayElementsWhole) {
    inExecutive([] {
        // If partitions were joined in a way that spreads array elements, [[1,2]] would come back
        // with length 2 instead of 1.
        EXPECT_EQ(evaluate("[[1,2]].sort().length"), "1");
        EXPECT_EQ(evaluate("[[1,2]].sort()[0].length"), "2");
        // A comparer that returns 0 sends the elements through partitioning without looking at
        // them; spreading the inner array would make the length 4.
        EXPECT_EQ(evaluate("[2,[1,2],1].sort(function(a, b) { return 0; }).length"), "3");
    });
}

TEST(LibrarySetup, ComparerIsCalledWithElementThenPivot) {
    inExecutive([] {
        // The first element, 5, is the pivot, and 7 and 3 are each compared with it. That leaves
        // [3] and [7], which need no further calls, so the log has two entries.
        EXPECT_EQ(run("var calls = [];"
                      "[5,7,3].sort(function(e, p) { calls[calls.length] = e + '/' + p; return e - p; });"
                      "return calls;")
                      .text(),
                  "7/5,3/5");
    });
}

TEST(LibrarySetup, ArrayMethods) {
    inExecutive([] {
        // concat spreads an array argument by one level: [4,5] adds two elements, while [[2]] adds
        // the inner array, whose text is "2". Called without arguments it still copies, so writing
        // b[1] leaves a alone. Popping or shifting an empty array gives undefined and keeps length
        // 0.
        const ArrayCase cases[] = {
            {"return [1,2].concat(3,[4,5]);", {"1", "2", "3", "4", "5"}},
            {"var a = [1]; var b = a.concat(); b[1] = 2; return a;", {"1"}},
            {"var a = [1]; a.push(2, 3); return a;", {"1", "2", "3"}},
            {"var a = [1,2,3]; var x = a.pop(); a[a.length] = x * 10; return a;", {"1", "2", "30"}},
            {"var a = [1,2,3]; var x = a.shift(); a[a.length] = x * 10; return a;", {"2", "3", "10"}},
            {"return [1].concat([[2]])[1];", {"2"}},
            {"var a = []; return [Script.isUndefined(a.pop()), Script.isUndefined(a.shift()), a.length];",
             {"true", "true", "0"}},
        };
        expectElements(cases);
    });
}

TEST(LibrarySetup, ErrorAndItsText) {
    inExecutive([] {
        EXPECT_EQ(evaluate("new Error('x').toString()"), "Error: x");
        EXPECT_EQ(evaluate("new Error().toString()"), "Error: undefined");
        EXPECT_EQ(evaluate("new Error('x') instanceof Error"), "true");
        // Errors of natives and of the machine share the prototype.
        EXPECT_EQ(run("try { Script.execute(1); } catch (e) { return e.toString(); }").text(),
                  "Error: invalid arguments");
        EXPECT_FALSE(run("throw new Error('uncaught');").succeeded);
        // Searching backwards from position 0 is a prefix test; whatever follows the message in
        // the error text is left unchecked.
        EXPECT_EQ(textOf(getExecutive().errorText).rfind("Error: uncaught", 0), 0u)
            << textOf(getExecutive().errorText);
    });
}

TEST(LibrarySetup, BindFixesThisAndLeadingArguments) {
    inExecutive([] {
        // Defines f and o as globals, which the evaluations below share because they run in the
        // same executive.
        run("function f(a, b) { return this.k + a + b; } var o = {k: 1};");
        EXPECT_EQ(evaluate("f.bind(o, 2)(3)"), "6");
        EXPECT_EQ(evaluate("f.bind(o)(2, 3)"), "6");
        // The bound values fill both parameters, so the call's own 100 lands in a third place that
        // f ignores: 1 + 2 + 3 = 6.
        EXPECT_EQ(evaluate("f.bind(o, 2, 3)(100)"), "6");
        EXPECT_EQ(evaluate("Script.isUndefined(Function.prototype.bind.call(5, o))"), "true");
        // An argument that is an array stays one argument.
        EXPECT_EQ(evaluate("(function(a) { return a.length; }).bind(o)([1, 2, 3])"), "3");
    });
}

TEST(LibrarySetup, ObjectCreateInheritsFromThePrototype) {
    inExecutive([] {
        EXPECT_EQ(evaluate("({}).create({greet: function() { return 'hi'; }}).greet()"), "hi");
        // The assignment inside the argument list stores the prototype in a global, so the
        // right-hand side can compare identity with that same object.
        EXPECT_EQ(evaluate("Script.getPrototypeOf(({}).create(o = {})) === o"), "true");
    });
}

TEST(LibrarySetup, ScriptWithAndForEach) {
    inExecutive([] {
        EXPECT_EQ(
            run("var seen = [];"
                "Script.forEach([7, 8], function(k, v) { seen[seen.length] = this.tag + k + '=' + v; }, "
                "{tag: '#'});"
                "return seen;")
                .text(),
            "#0=7,#1=8");
        EXPECT_EQ(run("var got; Script.with({v: 4}, function() { got = this.v; }); return got;").text(), "4");
        // The callback's return value is dropped; a script has to pass results out through a
        // variable, as got does above.
        EXPECT_EQ(evaluate("Script.with({}, function() { return 1; })"), "undefined");
    });
}

} // namespace
} // namespace LibraryTest
