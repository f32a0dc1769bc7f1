#include "library-fixture.hpp"

#include "base/memory/thread-memory.hpp"
#include "script/runtime/value/variable-resource.hpp"

namespace LibraryTest {
namespace {

int closedHandles = 0;

void closeHandle(void*) {
    ++closedHandles;
}

int handleToken = 0;

// Hands the script a resource value in the global "handle", held by nothing else.
void giveHandle() {
    TPointer<Variable> handle(VariableResource::newVariable(&handleToken, &closeHandle));
    setGlobal("handle", handle.get());
}

// A resource that only a long linked structure reaches is closed by the very statement that
// cuts the structure off, though plain values of a script may wait for a batch; the thread
// defers again once it holds no resource.
TEST(ResourceRelease, ResourceBehindLinkedValuesClosesAtTheStatementThatDropsThem) {
    inExecutive([] {
        const char* build =
            "var head = {next: null}; var last = head;"
            "for (var i = 0; i < 3000; i++) { var n = {next: null, previous: last};"
            " last.next = n; last = n; }"
            "last.handle = handle; handle = null; last = null; n = null;"
            "var walked = 0; for (var node = head; node != null; node = node.next) { walked++; }"
            "return walked;";
        const char* cases[] = {"head = null;", "head.next = null;", "head.next.next.previous = null;"};
        for (const char* drop : cases) {
            closedHandles = 0;
            giveHandle();
            ASSERT_EQ(run(build).text(), "3001");
            EXPECT_EQ(closedHandles, 0) << drop;
            ASSERT_TRUE(run(drop).succeeded) << drop;
            const bool cutOff = std::string(drop) != "head.next.next.previous = null;";
            EXPECT_EQ(closedHandles, cutOff ? 1 : 0) << drop;
            ASSERT_TRUE(run("head = null;").succeeded);
            EXPECT_EQ(closedHandles, 1) << drop;
            EXPECT_EQ(Zelo::Kor::ManagedMemory::threadMemory.outsideResourceHolds, 0);
        }
    });
}

// A resource value without a release function closes nothing and leaves deferral on.
TEST(ResourceRelease, HandleWithoutReleaseFunctionTakesNoHold) {
    inExecutive([] {
        TPointer<Variable> handle(VariableResource::newVariable(&handleToken, nullptr));
        EXPECT_EQ(Zelo::Kor::ManagedMemory::threadMemory.outsideResourceHolds, 0);
        giveHandle();
        EXPECT_EQ(Zelo::Kor::ManagedMemory::threadMemory.outsideResourceHolds, 1);
        ASSERT_TRUE(run("handle = null;").succeeded);
        EXPECT_EQ(Zelo::Kor::ManagedMemory::threadMemory.outsideResourceHolds, 0);
    });
}

} // namespace
} // namespace LibraryTest
