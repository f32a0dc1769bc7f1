/*
 * Checks the script buffer type from C++ and then the extension that offers it to scripts. The
 * buffer tests make objects with the factories, change the byte store directly and compare
 * capacity (`size`) with used length (`length`), two values that move separately. They also cover
 * reuse through the pool, cloning, the cached number objects behind the script properties, and
 * byte access by double. The last test starts two executives in turn on one thread, because the
 * extension's context belongs to the thread while its contents belong to the executive.
 */
#include "script/extensions/buffer/buffer-context.hpp"
#include "script/extensions/buffer/variable-buffer.hpp"
#include "script/extensions/built-in-extensions.hpp"
#include "script/runtime/value/symbol-list.hpp"
#include "script/runtime/value/variable-number.hpp"
#include "tests/script/library/library-fixture.hpp"

#include <cmath>
#include <cstring>

namespace BufferTest {
namespace {

using namespace LibraryTest;
using Nuvra::Script::Extension::Buffer::BufferContext;
using Nuvra::Script::Extension::Buffer::getBufferContext;
using Nuvra::Script::Extension::Buffer::VariableBuffer;

// Takes the used bytes only, not the whole capacity, and passes the length explicitly so that NUL
// bytes inside the data survive.
std::string bytesOf(const VariableBuffer& buffer) {
    return std::string(reinterpret_cast<const char*>(buffer.bytes.data), buffer.bytes.length);
}

// What other extensions rely on: the capacity and the used length each factory sets.
TEST(VariableBuffer, FactoriesSetCapacityAndUsedLength) {
    Testing::inScriptThread([] {
        const TPointer<VariableBuffer> empty(VariableBuffer::newVariable(16));
        EXPECT_EQ(empty->bytes.size, 16u);
        EXPECT_EQ(empty->bytes.length, 0u);
        // The store is readable up to its capacity even though no byte counts as used yet, and it
        // starts zeroed.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(empty->bytes.data), 16), std::string(16, '\0'));

        const char memory[] = {'a', '\0', 'b'};
        const TPointer<VariableBuffer> copied(VariableBuffer::newVariableFromMemory(memory, 3));
        EXPECT_EQ(copied->bytes.size, 3u);
        EXPECT_EQ(bytesOf(*copied), std::string("a\0b", 3));

        const TPointer<VariableBuffer> text(VariableBuffer::newVariableFromString(String("x\0yz", 4)));
        EXPECT_EQ(text->bytes.size, 4u);
        EXPECT_EQ(str(text->toString()), std::string("x\0yz", 4));
        EXPECT_EQ(str(text->getType()), "Buffer");
        EXPECT_TRUE(isVariable<VariableBuffer>(text.get()));
        VariableBuffer* fresh = VariableBuffer::newVariable(0);
        // A factory returns the object with no holder counted. The pointer on the next line
        // becomes its first holder and releases it at the end of the scope.
        EXPECT_EQ(fresh->referenceCount, 0);
        const TPointer<Variable> held(fresh);
    });
}

// A buffer handed back to the pool comes out of a factory again empty, whatever it held.
TEST(VariableBuffer, PooledBufferStartsEmpty) {
    Testing::inScriptThread([] {
        for (int round = 0; round < 20; ++round) {
            const TPointer<VariableBuffer> buffer(VariableBuffer::newVariable(0));
            EXPECT_EQ(buffer->bytes.size, 0u);
            EXPECT_EQ(buffer->bytes.length, 0u);
            EXPECT_TRUE(buffer->lengthValue.isNull());
            EXPECT_TRUE(buffer->sizeValue.isNull());
            // Leaves the buffer dirty on purpose: capacity 8, length 5 and a cached number. The
            // pointer lets go at the end of the round, so a later round that gets the same object
            // back would show whatever had not been reset.
            buffer->bytes.setSize(8);
            buffer->bytes.length = 5;
            buffer->lengthValue = VariableNumber::newVariable(5);
        }
    });
}

// A copy for another thread keeps the capacity and the used bytes and shares no store.
TEST(VariableBuffer, CloneCopiesCapacityAndUsedBytes) {
    Testing::inScriptThread([] {
        const TPointer<VariableBuffer> buffer(VariableBuffer::newVariable(6));
        std::memcpy(buffer->bytes.data, "ab\0d", 4);
        buffer->bytes.length = 4;
        SymbolList symbols;
        const TPointer<Variable> copy(buffer->clone(symbols));
        ASSERT_TRUE(isVariable<VariableBuffer>(copy.get()));
        const auto& cloned = static_cast<VariableBuffer&>(*copy);
        EXPECT_EQ(cloned.bytes.size, 6u);
        EXPECT_EQ(bytesOf(cloned), std::string("ab\0d", 4));
        // The addresses must differ, or a write through one buffer would change the other.
        EXPECT_NE(cloned.bytes.data, buffer->bytes.data);
    });
}

// Reading `length` or `size` rewrites one kept number while nobody else holds it; a number a
// caller still holds keeps its value.
TEST(VariableBuffer, LengthAndSizeNumbersAreKept) {
    inExecutive([] {
        const TPointer<VariableBuffer> buffer(VariableBuffer::newVariable(8));
        // The returned number is deliberately not held here. Only then may the next read rewrite
        // the same object, which is why `first` and `second` are equal and now read 3.
        Variable* first = buffer->operatorReference(getSymbolLength());
        buffer->bytes.length = 3;
        Variable* second = buffer->operatorReference(getSymbolLength());
        EXPECT_EQ(first, second);
        EXPECT_EQ(second->toNumber(), 3);
        // This extra holder forces the next read to supply another number: it gives 5, while
        // `held` stays at 3.
        const TPointer<Variable> held(second);
        buffer->bytes.length = 5;
        EXPECT_EQ(buffer->operatorReference(getSymbolLength())->toNumber(), 5);
        EXPECT_EQ(held->toNumber(), 3);
        Variable* size = buffer->operatorReference(getSymbolSize());
        // No read happens between the resize and the next line, so the same object must be brought
        // up to date by the read itself, from 8 to 2.
        buffer->bytes.setSize(2);
        EXPECT_EQ(buffer->operatorReference(getSymbolSize()), size);
        EXPECT_EQ(size->toNumber(), 2);
    });
}

// Each executive defines the constructor anew; its end empties the thread's context.
// Byte access by plain numbers, as callers holding unboxed numbers use it.
TEST(VariableBuffer, BytesByPlainNumbers) {
    Testing::inScriptThread([] {
        const TPointer<Variable> held(VariableBuffer::newVariable(4));
        auto* buffer = static_cast<VariableBuffer*>(held.get());
        // Positions are truncated and values reduced to their low byte: 1.75 with 0x141 puts 0x41
        // at position 1. The value -3 gives 0, infinity gives 0xFF, and 9007199254740994, which is
        // 2^53 + 2, gives 2, so the conversion must be wider than 32 bits. Position 4 equals the
        // capacity and is refused, as are NaN, infinity and any set sign bit, even that of -0.
        const struct {
            double position;
            double value;
            bool stored;
        } stores[] = {
            {1.75, 0x141, true}, {0.0, -3.0, true},     {-0.0, 9.0, false},
            {4.0, 9.0, false},   {NAN, 9.0, false},     {INFINITY, 9.0, false},
            {-1.0, 9.0, false},  {3.0, INFINITY, true}, {2.0, 9007199254740994.0, true},
        };
        for (const auto& s : stores) {
            EXPECT_EQ(VariableBuffer::positionBelow(s.position, buffer->bytes.size).has_value(), s.stored)
                << s.position;
            // Also called for refused positions, where it must leave the bytes and the used length
            // alone.
            buffer->storeByte(s.position, s.value);
        }
        // The highest position stored is 3, which raises the used length to 4.
        EXPECT_EQ(buffer->bytes.length, 4u);
        EXPECT_EQ(bytesOf(*buffer), std::string("\x00\x41\x02\xFF", 4));
        EXPECT_EQ(buffer->byteAt(3.5), 0xFF);
        EXPECT_EQ(buffer->byteAt(4.0), 0) << "past the used length";
        EXPECT_EQ(buffer->byteAt(-0.0), 0);
        EXPECT_EQ(VariableBuffer::byteOf(NAN), 0);
        EXPECT_EQ(VariableBuffer::byteOf(-INFINITY), 0xFF) << "either infinity";
        EXPECT_EQ(VariableBuffer::byteOf(1e300), 0xFF) << "saturated";
        EXPECT_EQ(VariableBuffer::byteOf(255.9), 0xFF);
    });
}

TEST(BufferExtension, ContextFilledPerExecutiveAndEmptiedAtItsEnd) {
    Testing::inScriptThread([] {
        // Kept only to compare addresses. The object may be gone once its executive has ended, so
        // it must not be dereferenced.
        Variable* previousPrototype = nullptr;
        for (int executive = 0; executive < 2; ++executive) {
            if (executive > 0) {
                // The runtime's end drops the global object; a later executive needs it anew.
                resetScriptContext();
            }
            ASSERT_TRUE(initExecutive(0, nullptr, Nuvra::Script::Extension::registerBuiltInExtensions));
            // Loading the extension is what fills the context, so this has to run before the
            // context is read.
            EXPECT_EQ(run("Script.requireExtension('Buffer'); return new Buffer(3).size;").text(), "3");
            const BufferContext& context = getBufferContext();
            EXPECT_EQ(str(getSymbolMirror(context.symbolBuffer)), "Buffer");
            Variable* prototype = prototypeObject(context.prototypeBuffer);
            ASSERT_NE(prototype, nullptr);
            EXPECT_NE(prototype, previousPrototype);
            previousPrototype = prototype;
            endExecutive();
            // The context can still be read after the end, but holds a null prototype and symbol
            // 0, so nothing of the ended executive stays reachable through it.
            EXPECT_TRUE(getBufferContext().prototypeBuffer.isNull());
            EXPECT_EQ(getBufferContext().symbolBuffer, 0u);
        }
    });
}

} // namespace
} // namespace BufferTest
