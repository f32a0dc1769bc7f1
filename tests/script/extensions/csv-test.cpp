#include "script/extensions/csv/csv.hpp"
#include "script/runtime/value/variable-string.hpp"
#include "tests/script/extensions/extension-fixture.hpp"
#include "tests/script/vm/python-oracle.hpp"

#include <cstdio>
#include <random>

namespace CsvTest {
namespace {

using namespace LibraryTest;
namespace Csv = Nuvra::Script::Extension::CSV;

using Row = std::vector<std::string>;

// Rows of fields made of the bytes that matter to the format; line ends are left out, as a
// line holds none outside quotes.
std::vector<Row> randomRows() {
    static const char* const pieces[] = {"a", " ", "\t", ",", "\"", "\"\"", "\xc3\xa9", "\x01", "x y"};
    std::mt19937 engine(4180);
    const auto pick = [&](std::uint32_t n) {
        return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(engine);
    };
    std::vector<Row> rows;
    for (int r = 0; r < 300; ++r) {
        Row row(1 + pick(5));
        for (std::string& field : row) {
            for (std::uint32_t n = pick(6); n > 0; --n) {
                field += pieces[pick(std::size(pieces))];
            }
        }
        rows.push_back(row);
    }
    return rows;
}

std::string hexOf(const std::string& bytes) {
    std::string hex;
    char digits[3];
    for (const unsigned char byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        hex += digits;
    }
    return hex;
}

// A row as Python prints it below: the hexadecimal of each field, separated by commas.
std::string hexRow(const Row& row) {
    std::string text;
    for (std::size_t i = 0; i < row.size(); ++i) {
        text += (i > 0 ? "," : "") + hexOf(row[i]);
    }
    return text;
}

TPointer<VariableArray> arrayOf(const Row& row) {
    TPointer<VariableArray> array(VariableArray::newVariable());
    for (std::uint32_t i = 0; i < row.size(); ++i) {
        array->operatorIndex(i) =
            VariableString::newVariable(String(row[i].data(), static_cast<std::uint32_t>(row[i].size())));
    }
    return array;
}

// Python's csv module reads every encoded line back to the fields it was made of, and so does
// the decoder.
TEST(Csv, EncodedLinesReadBackInPythonAndHere) {
    const std::vector<Row> rows = randomRows();
    std::vector<std::string> lines;
    std::vector<std::string> expected;
    ExtensionTest::withExtension("CSV", [&] {
        for (const Row& row : rows) {
            const String line = Csv::encodeLine(arrayOf(row).get());
            ASSERT_EQ(elementsOf(Csv::decodeLine(line).get()), row) << str(line);
            lines.push_back(str(line));
            expected.push_back(hexRow(row));
        }
    });
    EXPECT_EQ(runPythonOracle("import csv, io, sys\n"
                              "lines = io.TextIOWrapper(sys.stdin.buffer, encoding='utf-8', newline='')\n"
                              "for row in csv.reader(lines, strict=True):\n"
                              "    print(','.join(f.encode('utf-8').hex() for f in row))\n",
                              lines),
              expected);
}

} // namespace
} // namespace CsvTest
