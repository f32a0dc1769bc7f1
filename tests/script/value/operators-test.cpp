/*
 * Checks the operators on script values through tables of short operand texts. Operands turns each
 * text into a value, evaluate applies the row's operation to two of them, and the result is
 * compared as text. The rows marked as ECMAScript are also written into one program for node,
 * whose answers must agree with the same expected texts, so the table itself is tested too.
 * Separate tests cover the result type of addition, three-way comparison and conversion to an
 * index.
 */
#include "script-thread.hpp"

#include "base/language/error.hpp"
#include "script/runtime/value/variable-boolean.hpp"
#include "script/runtime/value/variable-null.hpp"
#include "script/runtime/value/variable-symbol.hpp"
#include "script/runtime/value/variable-utf.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace Nuvra::Script;
using namespace Nuvra::Script::Testing;

namespace {

// Operands are written as script literals: undefined, null, true, 1.5, NaN, '10' (a String),
// u'10' (a Utf16), s'length' (a Symbol), {} (a fresh object), o (one shared object).
class Operands {
public:
    Operands() : shared(VariableObject::newVariable()) {}

    // Tries the special forms in turn and hands whatever is left to strtod, so a misspelt literal
    // can quietly become 0 instead of raising an error. The literal must not be empty, since its
    // first character is read.
    TPointer<Variable> make(const std::string& literal) {
        if (literal == "undefined") {
            return TPointer<Variable>(Variable::newVariable());
        }
        if (literal == "null") {
            return TPointer<Variable>(VariableNull::newVariable());
        }
        if (literal == "true" || literal == "false") {
            return TPointer<Variable>(VariableBoolean::newVariable(literal == "true"));
        }
        if (literal == "{}") {
            return TPointer<Variable>(VariableObject::newVariable());
        }
        if (literal == "o") {
            // Handing out one object gives both sides of a row the same identity, so o equals o
            // while two {} operands differ.
            return shared;
        }
        if (literal.front() == '\'') {
            std::string inner = literal.substr(1, literal.size() - 2);
            // A backslash followed by 0 in the literal becomes one real zero byte, so a text of a,
            // that pair and b ends up three bytes long. The length is passed on explicitly, which
            // keeps the part after the zero.
            for (std::size_t at = inner.find("\\0"); at != std::string::npos; at = inner.find("\\0")) {
                inner.replace(at, 2, 1, '\0');
            }
            return TPointer<Variable>(
                VariableString::newVariable(String(inner.data(), std::uint32_t(inner.size()))));
        }
        // With position 0, rfind can match only at the start of the literal. The prefix letter and
        // two quotes take three characters, hence size() - 3 for the inner text.
        if (literal.rfind("u'", 0) == 0) {
            const std::string inner = literal.substr(2, literal.size() - 3);
            // Each char is widened to one unit, which gives the right text for ASCII operands like
            // those in the tables.
            std::vector<unsigned short> units(inner.begin(), inner.end());
            return TPointer<Variable>(VariableUtf16::newVariable(
                TString<unsigned short>(units.data(), std::uint32_t(units.size()))));
        }
        if (literal.rfind("s'", 0) == 0) {
            return TPointer<Variable>(
                VariableSymbol::newVariable(symbol(literal.substr(2, literal.size() - 3).c_str())));
        }
        if (literal == "NaN") {
            return number(NAN);
        }
        // strtod also reads Infinity, -Infinity and -0, which therefore need no case of their own.
        return number(std::strtod(literal.c_str(), nullptr));
    }

private:
    TPointer<Variable> shared;
};

// One check: two operand literals, an operation and the expected result as text, which is "true"
// or "false" for a comparison and the value's own text for +.
struct Row {
    const char* left;
    const char* operation;
    const char* right;
    const char* expected;
    // The runtime's rule is the ECMAScript one for this row, so node must agree.
    bool asInEcmaScript;
};

// Equality, relations and addition, with the quirks the runtime keeps (null == 0, a text
// against a number compares as numbers, the empty text is no number).
const Row rows[] = {
    {"undefined", "==", "null", "true", true},
    {"null", "==", "undefined", "true", true},
    {"undefined", "==", "undefined", "true", true},
    {"null", "==", "null", "true", true},
    {"null", "==", "0", "true", false},
    {"null", "==", "false", "true", false},
    {"null", "==", "''", "false", true},
    {"undefined", "==", "0", "false", true},
    {"NaN", "==", "NaN", "false", true},
    {"0", "==", "-0", "true", true},
    {"'1'", "==", "1", "true", true},
    {"true", "==", "1", "true", true},
    {"true", "==", "true", "true", true},
    {"{}", "==", "{}", "false", true},
    {"o", "==", "o", "true", true},
    {"o", "==", "'Object'", "false", false},
    {"'a'", "==", "u'a'", "true", false},
    {"s'a'", "==", "'a'", "true", false},
    {"'a\\0b'", "==", "'a\\0c'", "false", true},
    {"undefined", "===", "null", "false", true},
    {"'1'", "===", "1", "false", true},
    {"true", "===", "1", "false", true},
    {"true", "===", "true", "true", true},
    {"NaN", "===", "NaN", "false", true},
    {"0", "===", "-0", "true", true},
    {"'a'", "===", "u'a'", "true", false},
    {"o", "===", "o", "true", true},
    {"{}", "===", "{}", "false", true},
    {"'10'", "<", "'9'", "true", true},
    {"'10'", "<", "9", "false", true},
    {"9", "<", "'10'", "true", true},
    {"1", "<", "undefined", "false", true},
    {"undefined", "<", "1", "false", true},
    {"NaN", "<=", "NaN", "false", true},
    {"1", ">=", "undefined", "false", true},
    {"undefined", ">", "1", "false", true},
    {"null", "<", "1", "true", true},
    {"''", "<", "1", "false", false},
    {"'b'", ">", "'a'", "true", true},
    {"'a'", ">=", "'a'", "true", true},
    {"2", "<=", "1", "false", true},
    {"'abc'", "<", "1", "false", true},
    {"'a'", "+", "1", "a1", true},
    {"1", "+", "'a'", "1a", true},
    {"true", "+", "true", "2", true},
    {"null", "+", "1", "1", true},
    {"undefined", "+", "1", "NaN", true},
    {"u'x'", "+", "2", "x2", false},
    {"1.5", "+", "2", "3.5", true},
    {"{}", "+", "1", "NaN", false},
};

bool relate(Variable* left, const std::string& operation, Variable* right) {
    if (operation == "==") {
        return left->isEqual(right);
    }
    if (operation == "===") {
        return left->isEqualStrict(right);
    }
    if (operation == "<") {
        return left->isLess(right);
    }
    if (operation == "<=") {
        return left->isLessOrEqual(right);
    }
    if (operation == ">") {
        return left->isGreater(right);
    }
    // Whatever matched nothing above is taken as >=, so a new operation needs its own branch
    // before this.
    return left->isGreaterOrEqual(right);
}

std::string evaluate(Operands& operands, const Row& row) {
    TPointer<Variable> left = operands.make(row.left);
    TPointer<Variable> right = operands.make(row.right);
    if (std::string(row.operation) == "+") {
        return textOf(left->operatorPlus(right.get()).get());
    }
    return relate(left.get(), row.operation, right.get()) ? "true" : "false";
}

std::string scriptLiteral(const char* literal) {
    return std::string(literal) == "o" ? "o" : literal;
}

// Runs every ECMAScript row through node in one go; one output line per row.
std::vector<std::string> nodeAnswers(const std::vector<const Row*>& selected) {
    // Declared once for the program, so that o names the same object on both sides, as Operands
    // does with its shared one.
    std::string program = "const o = {};";
    for (const Row* row : selected) {
        program += "console.log(String((" + scriptLiteral(row->left) + ") " + row->operation + " (" +
                   scriptLiteral(row->right) + ")));";
    }
    const std::string path = testing::TempDir() + "nuvra-operators.js";
    std::FILE* file = std::fopen(path.c_str(), "w");
    std::fputs(program.c_str(), file);
    std::fclose(file);
    std::vector<std::string> answers;
    // popen starts a shell, so a missing node does not give a null stream; it shows as no output,
    // and the caller then skips.
    std::FILE* output = popen(("node '" + path + "' 2>/dev/null").c_str(), "r");
    if (output == nullptr) {
        return answers;
    }
    char line[256];
    while (std::fgets(line, sizeof line, output) != nullptr) {
        std::string answer(line);
        // For a line holding just a newline the search gives npos, and npos + 1 wraps to 0, so the
        // whole line is erased.
        answer.erase(answer.find_last_not_of('\n') + 1);
        answers.push_back(answer);
    }
    pclose(output);
    return answers;
}

} // namespace

class Operators : public ScriptThread {};

TEST_F(Operators, Table) {
    Operands operands;
    for (const Row& row : rows) {
        EXPECT_EQ(evaluate(operands, row), row.expected)
            << row.left << ' ' << row.operation << ' ' << row.right;
    }
}

TEST_F(Operators, RowsThatFollowEcmaScriptAgreeWithNode) {
    std::vector<const Row*> selected;
    for (const Row& row : rows) {
        if (row.asInEcmaScript) {
            selected.push_back(&row);
        }
    }
    const std::vector<std::string> answers = nodeAnswers(selected);
    if (answers.empty()) {
        GTEST_SKIP() << "node is not installed";
    }
    // Ends the test before the loop if node stopped part way, as the loop pairs answers with rows
    // by position.
    ASSERT_EQ(answers.size(), selected.size());
    for (std::size_t i = 0; i < selected.size(); ++i) {
        EXPECT_EQ(answers[i], selected[i]->expected)
            << selected[i]->left << ' ' << selected[i]->operation << ' ' << selected[i]->right;
    }
}

TEST_F(Operators, PlusGivesAStringForAnyTextOperand) {
    Operands operands;
    EXPECT_TRUE(isVariable<VariableString>(operands.make("u'x'")->operatorPlus(number(1).get()).get()));
    // A Symbol operand leads to a String just as a Utf16 one does; two numbers give a Number.
    EXPECT_TRUE(isVariable<VariableString>(text("a")->operatorPlus(operands.make("s'b'").get()).get()));
    EXPECT_TRUE(isVariable<VariableNumber>(number(1)->operatorPlus(number(2).get()).get()));
}

TEST_F(Operators, CompareIsThreeWay) {
    Operands operands;
    // Some rows catch a subtraction squeezed into an int: 1 against 1.5 would truncate to 0, and
    // 4294967296 against 0 could lose its high bits. NaN against 1 gives -1 in both orders, so
    // swapping the operands does not always flip the sign.
    const struct {
        const char* left;
        const char* right;
        int expected;
    } table[] = {
        {"1", "1.5", -1},       {"1.5", "1", 1},        {"2", "1", 1},
        {"4294967296", "0", 1}, {"'b'", "'a'", 1},      {"'a'", "'a'", 0},
        {"'a'", "'ab'", -1},    {"NaN", "1", -1},       {"1", "NaN", -1},
        {"undefined", "0", -1}, {"0", "undefined", -1}, {"-1e300", "1e300", -1},
        {"1e300", "-1e300", 1}, {"'1'", "1", 0},        {"'a\\0b'", "'a\\0c'", -1},
        {"u'b'", "'a'", 1},
    };
    for (const auto& row : table) {
        EXPECT_EQ(operands.make(row.left)->compare(operands.make(row.right).get()), row.expected)
            << row.left << " vs " << row.right;
    }
}

TEST_F(Operators, ToIndex) {
    Operands operands;
    // Infinities give 0 like NaN, while the finite 1e20 stops at the cap 4294967295. The text '7'
    // is read as a number first.
    const struct {
        const char* value;
        std::uint32_t expected;
    } table[] = {{"-1", 0},
                 {"3.9", 3},
                 {"Infinity", 0},
                 {"-Infinity", 0},
                 {"NaN", 0},
                 {"'7'", 7},
                 {"-0", 0},
                 {"4294967295", 4294967295u},
                 {"1e20", 4294967295u},
                 {"undefined", 0},
                 {"true", 1},
                 {"null", 0}};
    for (const auto& row : table) {
        EXPECT_EQ(operands.make(row.value)->toIndex(), row.expected) << row.value;
    }
}
