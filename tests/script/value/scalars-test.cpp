/*
 * Checks the plain value types through the interface they share: conversions, type names, lengths,
 * member lookup, cloning and release. Tests run on the ScriptThread fixture, which resets the
 * script context before the body and releases it afterwards, so a property put on a prototype in
 * one test is gone in the next. Values come from newVariable as raw pointers and are mostly
 * wrapped in a TPointer at once. Some tests depend on reference counts and on pooled objects being
 * reused, so the scope in which a pointer lives is part of what they check.
 */
#include "script-thread.hpp"

#include "base/language/error.hpp"
#include "script/runtime/value/variable-boolean.hpp"
#include "script/runtime/value/variable-null.hpp"
#include "script/runtime/value/variable-resource.hpp"
#include "script/runtime/value/variable-symbol.hpp"
#include "script/runtime/value/variable-utf.hpp"

#include <cmath>

using namespace Nuvra::Script;
using namespace Nuvra::Script::Testing;
using Zelo::Kor::Language::Error;

namespace {

// The units are taken as given, with no check or encoding, so a test can also build ill-formed
// text such as a lone 0xD800.
TPointer<Variable> utf16(std::initializer_list<unsigned short> units) {
    return TPointer<Variable>(
        VariableUtf16::newVariable(TString<unsigned short>(std::data(units), std::uint32_t(units.size()))));
}

TPointer<Variable> utf32(std::initializer_list<unsigned int> units) {
    return TPointer<Variable>(
        VariableUtf32::newVariable(TString<unsigned int>(std::data(units), std::uint32_t(units.size()))));
}

// Shared by the whole file, so a test that reads it sets it to zero first.
int releasedResources = 0;
void countRelease(void* resource) {
    // Adds the int behind the pointer instead of a fixed one, so the total also shows that the
    // callback received the very pointer given to newVariable.
    releasedResources += *static_cast<int*>(resource);
}

} // namespace

class Scalars : public ScriptThread {};

TEST_F(Scalars, Conversions) {
    EXPECT_EQ(text(" 42 ")->toNumber(), 42);
    EXPECT_EQ(text("4e2")->toNumber(), 400);
    // Parsing stops at the first character that cannot belong to the number, so "kg" is ignored;
    // "abc" below has no leading number at all and gives NaN.
    EXPECT_EQ(text("-7.25kg")->toNumber(), -7.25);
    EXPECT_TRUE(std::isnan(text("")->toNumber()));
    EXPECT_TRUE(std::isnan(text("abc")->toNumber()));
    EXPECT_FALSE(text("")->toBoolean());
    // The truth of a text depends on its being non-empty, not on its number, so "0" is true
    // although the number 0 is false.
    EXPECT_TRUE(text("0")->toBoolean());
    EXPECT_FALSE(number(0)->toBoolean());
    EXPECT_FALSE(number(-0.0)->toBoolean());
    EXPECT_FALSE(number(NAN)->toBoolean());
    EXPECT_EQ(TPointer<Variable>(VariableBoolean::newVariable(true))->toNumber(), 1);
    EXPECT_EQ(TPointer<Variable>(VariableNull::newVariable())->toNumber(), 0);
    EXPECT_FALSE(TPointer<Variable>(VariableNull::newVariable())->toBoolean());
    TPointer<Variable> undefined(Variable::newVariable());
    EXPECT_TRUE(std::isnan(undefined->toNumber()));
    // NaN compares unequal even to itself, so EXPECT_EQ cannot be used here; isnan and signbit
    // together pin down the value.
    EXPECT_TRUE(std::signbit(undefined->toNumber())) << "scripts see one NaN, sign bit set";
    TPointer<Variable> resource(VariableResource::newVariable(nullptr, nullptr));
    // Even a resource around a null pointer counts as true.
    EXPECT_TRUE(resource->toBoolean());
    EXPECT_TRUE(std::isnan(resource->toNumber()));
}

TEST_F(Scalars, TypeNamesAndTexts) {
    EXPECT_EQ(textOf(TPointer<Variable>(VariableNull::newVariable())->getType()), "null");
    EXPECT_EQ(textOf(TPointer<Variable>(VariableSymbol::newVariable(symbol("x")))->getType()), "Symbol");
    EXPECT_EQ(textOf(TPointer<Variable>(Variable::newVariable())->getType()), "undefined");
    EXPECT_EQ(textOf(utf16({'a'})->getType()), "Utf16");
    EXPECT_EQ(textOf(TPointer<Variable>(VariableBoolean::newVariable(false)).get()), "false");
    EXPECT_EQ(textOf(TPointer<Variable>(VariableSymbol::newVariable(symbol("name"))).get()), "name");
    // The two units form one surrogate pair: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which takes
    // four bytes in UTF-8.
    EXPECT_EQ(textOf(utf16({0xD83D, 0xDE00}).get()), "\xF0\x9F\x98\x80");
    EXPECT_EQ(textOf(utf16({0xD800}).get()), "?") << "an invalid unit becomes ?";
}

TEST_F(Scalars, LengthCountsUnitsOfEachWidth) {
    const Symbol length = getSymbolLength();
    // One and the same character measures 2, 1 and 4, because length counts 16-bit units, 32-bit
    // units and bytes respectively, not characters.
    EXPECT_EQ(utf16({0xD83D, 0xDE00})->operatorReference(length)->toNumber(), 2);
    EXPECT_EQ(utf32({0x1F600})->operatorReference(length)->toNumber(), 1);
    EXPECT_EQ(text("\xF0\x9F\x98\x80")->operatorReference(length)->toNumber(), 4);
    // A symbol value is measured by the text of its name, not by its numeric id.
    TPointer<Variable> name(VariableSymbol::newVariable(symbol("four")));
    EXPECT_EQ(name->operatorReference(length)->toNumber(), 4);
}

TEST_F(Scalars, CachedLengthNeverChangesUnderItsHolder) {
    TPointer<Variable> string(VariableString::newVariable("ab"));
    auto* value = static_cast<VariableString*>(string.get());
    Variable* first = string->operatorReference(getSymbolLength());
    EXPECT_EQ(string->operatorReference(getSymbolLength()), first) << "unheld: the same object is reused";
    // Taking a hold before the text grows is the point of the test: from here on the string must
    // not write the new length into this object, because kept would change with it. It has to hand
    // out another object for 4.
    TPointer<Variable> kept(first);
    value->value += "cd";
    Variable* second = string->operatorReference(getSymbolLength());
    EXPECT_EQ(kept->toNumber(), 2) << "a length read earlier keeps its value";
    EXPECT_EQ(second->toNumber(), 4);
}

TEST_F(Scalars, ATextTakenAgainFromItsPoolHoldsOnlyItsNewText) {
    // The test keeps its own String so that it can read the record's reference count after the
    // variable is gone.
    const String content("abcdef");
    TPointer<Variable> length;
    VariableString* freed = nullptr;
    {
        TPointer<VariableString> string(VariableString::newVariable(content));
        // Holds the length object past the end of the block, so the string is freed while its
        // length is still in use.
        length = string->operatorReference(getSymbolLength());
        // Kept only to compare addresses; it is not dereferenced after the block.
        freed = string.get();
    }
    EXPECT_EQ(content.getReference()->referenceCount, 1) << "the freed text let go of its record";
    EXPECT_EQ(length->referenceCount, 1) << "and of its length";
    TPointer<VariableString> again(VariableString::newVariable("xy"));
    // An assertion, because the checks below say something about reuse only if this is the same
    // object. Leftovers would show as the old text or the length 6.
    ASSERT_EQ(again.get(), freed) << "the pool hands out the text it took back last";
    EXPECT_EQ(textOf(again.get()), "xy");
    EXPECT_EQ(again->operatorReference(getSymbolLength())->toNumber(), 2);
    // The held length still reads 6, so the reused text did not write its own 2 into it.
    EXPECT_EQ(length->toNumber(), 6);
}

TEST_F(Scalars, MembersComeFromThePrototypes) {
    const Symbol length = getSymbolLength();
    // Null and resources refuse a member read with an error, whereas a number answers undefined
    // for a name it cannot find.
    EXPECT_EQ(errorOf([] { TPointer<Variable>(VariableNull::newVariable())->operatorReference(1); }),
              "operatorReference");
    EXPECT_EQ(errorOf([] {
                  TPointer<Variable>(VariableResource::newVariable(nullptr, nullptr))->operatorReference(1);
              }),
              "operatorReference");
    EXPECT_TRUE(number(1)->operatorReference(symbol("missing"))->isUndefined());
    // The context keeps the constructor; the object searched for members is its prototype.
    Variable* stringPrototype = getContext().prototypeString->prototype.get();
    setProperty(stringPrototype, "shout", number(7).get());
    EXPECT_EQ(text("x")->operatorReference(symbol("shout"))->toNumber(), 7);
    // Symbol values find their members on the string prototype too.
    EXPECT_EQ(TPointer<Variable>(VariableSymbol::newVariable(symbol("y")))
                  ->operatorReference(symbol("shout"))
                  ->toNumber(),
              7);
    TPointer<Variable> lengthKey(VariableSymbol::newVariable(length));
    for (const TPointer<Variable>& value : {text("a"), utf16({'a'}), utf32({'a'})}) {
        EXPECT_TRUE(value->hasProperty(lengthKey.get()));
    }
    // A symbol answers false here although its length can be read with operatorReference, so
    // hasProperty is not a test for whether a read will succeed.
    for (TPointer<Variable> value : {number(1), TPointer<Variable>(VariableNull::newVariable()),
                                     TPointer<Variable>(VariableSymbol::newVariable(length))}) {
        EXPECT_FALSE(value->hasProperty(lengthKey.get()));
    }
    // Operations a scalar lacks throw an Error, for the most part with the method's name as
    // message. The iterator calls word theirs differently.
    EXPECT_EQ(errorOf([] { text("a")->operatorIndex(std::uint32_t{0}); }), "operatorIndex");
    EXPECT_EQ(errorOf([] { number(1)->operatorReferenceOwnProperty(1); }), "operatorReferenceOwnProperty");
    EXPECT_EQ(errorOf([] { number(1)->getIteratorKey(); }), "key not iterable");
    EXPECT_EQ(errorOf([] { text("a")->getIteratorValue(); }), "value not iterable");
    EXPECT_EQ(errorOf([] { number(1)->functionApply(nullptr, nullptr); }), "functionApply");
}

TEST_F(Scalars, Clones) {
    SymbolList& symbols = getSymbolList();
    // The explicit size 5 keeps the zero byte and what follows in the original; the clone ends at
    // the zero byte and holds just "ab".
    TPointer<Variable> withZero(VariableString::newVariable(String("ab\0cd", 5)));
    TPointer<Variable> copy(withZero->clone(symbols));
    EXPECT_EQ(textOf(copy.get()), "ab");
    TPointer<Variable> name(VariableSymbol::newVariable(symbol("key")));
    TPointer<Variable> nameCopy(name->clone(symbols));
    // A symbol is cloned into a string holding its name, so the copy does not depend on an id that
    // has meaning only in one symbol table.
    EXPECT_TRUE(isVariable<VariableString>(nameCopy.get()));
    EXPECT_EQ(textOf(nameCopy.get()), "key");
    TPointer<Variable> resource(VariableResource::newVariable(nullptr, nullptr));
    // A resource does not pass its pointer on to a clone, which leaves the pointer with one owner
    // and one release.
    EXPECT_TRUE(TPointer<Variable>(resource->clone(symbols))->isUndefined());
    TPointer<Variable> undefined(Variable::newVariable());
    TPointer<Variable> undefinedCopy(undefined->clone(symbols));
    EXPECT_TRUE(undefinedCopy->isUndefined());
    // Undefined is no shared single object: the clone is a separate one.
    EXPECT_NE(undefinedCopy.get(), undefined.get());
    EXPECT_EQ(TPointer<Variable>(number(2.5)->clone(symbols))->toNumber(), 2.5);
    EXPECT_TRUE(
        TPointer<Variable>(TPointer<Variable>(VariableNull::newVariable())->clone(symbols))->isNull());
}

TEST_F(Scalars, ResourceIsReleasedOnce) {
    int weight = 1;
    releasedResources = 0;
    {
        TPointer<Variable> resource(VariableResource::newVariable(&weight, countRelease));
        // A second holder of the same object. The release must wait for the last of the two and
        // then run once.
        TPointer<Variable> second = resource;
    }
    EXPECT_EQ(releasedResources, 1);
    { TPointer<Variable> resource(VariableResource::newVariable(&weight, nullptr)); }
    // Without a release function the pointer is simply dropped, so the count stays at 1.
    EXPECT_EQ(releasedResources, 1);
    // This object may come from the pool with the earlier contents. Had countRelease and &weight
    // survived in it, the reset below would raise the count to 2.
    TPointer<Variable> reused(VariableResource::newVariable(nullptr, nullptr));
    reused.reset();
    EXPECT_EQ(releasedResources, 1) << "a pooled resource handed out again holds nothing of before";
}

TEST_F(Scalars, Utf16AndUtf32Conversions) {
    TPointer<Variable> emoji = text("\xF0\x9F\x98\x80");
    const TString<unsigned short> wide = toUtf16(emoji.get());
    ASSERT_EQ(wide.length(), 2u);
    EXPECT_EQ(wide[0], 0xD83D);
    const TString<unsigned int> widest = toUtf32(utf16({0xD83D, 0xDE00}).get());
    ASSERT_EQ(widest.length(), 1u);
    EXPECT_EQ(widest[0], 0x1F600u);
    // A number is converted by way of its text: 12 becomes "12", two units.
    EXPECT_EQ(toUtf32(number(12).get()).length(), 2u);
}

TEST_F(Scalars, EveryNaNHasItsSignBitSet) {
    // Both signs go in, so a pass cannot come from the sign the input happened to have.
    for (double nan : {std::nan(""), -std::nan("")}) {
        TPointer<Variable> value = number(nan);
        EXPECT_TRUE(std::signbit(value->toNumber()));
    }
    EXPECT_TRUE(std::signbit(text("nan")->toNumber()));
    // Null counts as 0 and undefined as NaN, so the sum is NaN; this covers a NaN that arises from
    // arithmetic instead of being passed in.
    EXPECT_TRUE(std::signbit(TPointer<Variable>(VariableNull::newVariable())
                                 ->operatorPlus(TPointer<Variable>(Variable::newVariable()).get())
                                 ->toNumber()));
}
