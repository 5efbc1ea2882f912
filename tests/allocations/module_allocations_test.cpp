/*
 * Tests the support library's watch on one object's allocations and its process-wide count.
 * watch_allocations_of takes the object's address and the number of the call to fail, here 1 or 2,
 * and the tests expect exactly that call to fail while the others go through and all are counted.
 * kinds() lists the allocation calls to drive, each with its matching release. The operator new
 * forms are added only when the watcher reports that it watches them. attempt() turns a null
 * return and a std::bad_alloc alike into null. TearDown ends the watch so it never carries into
 * the next test.
 */
#include "allocating_object.h"

#include <support/module_allocations.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

namespace {

using namespace allocating_object;

// One way of allocating from the object's code, and how its block goes back.
struct Kind {
    std::string name;
    // Makes one block of 16 bytes through the object's code; calloc's 4 times 4 also gives 16.
    std::function<void*()> allocate;
    // Must match the allocation: free for the C calls, operator delete or delete[] for the new
    // forms.
    std::function<void(void*)> release;
    // True only for plain new and new[], which fail by throwing rather than by returning null.
    bool throws = false;
};

void free_block(void* block)
{
    std::free(block);
}

std::vector<Kind> kinds()
{
    // realloc of null behaves as malloc, so all three C kinds go back through free.
    std::vector<Kind> all = {
        {"malloc", [] { return call_malloc(16); }, free_block},
        {"calloc", [] { return call_calloc(4, 4); }, free_block},
        {"realloc of null", [] { return call_realloc(nullptr, 16); }, free_block},
    };
    // Without operator new being watched, the new forms could never be failed, so only the C kinds
    // are tested.
    if (!support::watches_operator_new())
        return all;
    auto delete_block = [](void* block) { ::operator delete(block); };
    auto delete_array = [](void* block) { ::operator delete[](block); };
    all.push_back({"new", [] { return call_new(16); }, delete_block, true});
    all.push_back({"new[]", [] { return call_new_array(16); }, delete_array, true});
    all.push_back({"nothrow new", [] { return call_new_nothrow(16); }, delete_block});
    all.push_back({"nothrow new[]", [] { return call_new_array_nothrow(16); }, delete_array});
    return all;
}

// Null for a failed call, whether it returned null or threw.
void* attempt(const Kind& kind)
{
    // Kinds that return null on failure need no try block.
    if (!kind.throws)
        return kind.allocate();
    try {
        return kind.allocate();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

class ModuleAllocations : public ::testing::Test {
protected:
    // TearDown still runs after a failed ASSERT, so the watch ends however the test stops.
    void TearDown() override { support::stop_watching_allocations(); }
};

TEST_F(ModuleAllocations, TheChosenCallFailsAsTheRealOneWouldAndLaterOnesGoThrough)
{
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        // Fails the second watched call, so the first and third calls below go through.
        support::watch_allocations_of(address_inside(), 2);
        void* first = attempt(kind);
        EXPECT_NE(first, nullptr);
        EXPECT_FALSE(support::watched_allocation_failed());
        if (kind.throws)
            EXPECT_THROW(kind.allocate(), std::bad_alloc);
        else
            EXPECT_EQ(kind.allocate(), nullptr);
        // The flag stays set after the failing call has returned.
        EXPECT_TRUE(support::watched_allocation_failed());
        void* third = attempt(kind);
        EXPECT_NE(third, nullptr);
        // The failed call counts as well: 1 + 1 + 1 = 3.
        EXPECT_EQ(support::watched_allocations(), 3);
        kind.release(first);
        kind.release(third);
    }
}

TEST_F(ModuleAllocations, AFailedReallocLeavesTheBlockAsItWas)
{
    char* block = static_cast<char*>(call_malloc(4));
    ASSERT_NE(block, nullptr);
    block[3] = 'x';
    // The first watched call, the realloc below, is the one that fails.
    support::watch_allocations_of(address_inside(), 1);
    // The request is 1 << 20 = 1048576 bytes, and the test expects the failure to leave the 4-byte
    // block untouched.
    EXPECT_EQ(call_realloc(block, 1 << 20), nullptr);
    EXPECT_EQ(block[3], 'x');
    // The second call is not failed, and it carries the old contents over into the grown block.
    char* grown = static_cast<char*>(call_realloc(block, 1 << 20));
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown[3], 'x');
    // Both reallocs count, the failed one and the successful one.
    EXPECT_EQ(support::watched_allocations(), 2);
    std::free(grown);
}

TEST_F(ModuleAllocations, AReallocThatFreesIsNoAllocation)
{
    void* block = call_malloc(16);
    support::watch_allocations_of(address_inside(), 1);
    // A realloc to size 0 is expected to be neither counted nor failed, even as the first watched
    // call, and free accepts whatever it returns, null included.
    std::free(call_realloc(block, 0));
    EXPECT_EQ(support::watched_allocations(), 0);
    EXPECT_FALSE(support::watched_allocation_failed());
}

TEST_F(ModuleAllocations, OnlyTheWatchedObjectsCallsAreWatched)
{
    support::watch_allocations_of(address_inside(), 1);
    // Calls from the test's own code lie outside the watched object, so the count stays at zero.
    void* own = std::malloc(16);
    std::string* text = new std::string(100, 'x');
    EXPECT_NE(own, nullptr);
    EXPECT_EQ(support::watched_allocations(), 0);
    std::free(own);
    delete text;
}

TEST_F(ModuleAllocations, TheProcessCountSeesEveryKind)
{
    std::vector<Kind> all = kinds();
    std::vector<void*> blocks;
    // Reserving here means push_back does not allocate inside the counted scope, so only the
    // kinds' own allocations are counted.
    blocks.reserve(all.size());
    long made;
    {
        // Counts every allocation in the process while it lives, and the inner block ends it
        // before the releases.
        support::AllocationCount count;
        for (const Kind& kind : all)
            blocks.push_back(kind.allocate());
        made = count.count();
    }
    // One allocation per kind, the watched object's calls included.
    EXPECT_EQ(made, static_cast<long>(all.size()));
    for (size_t i = 0; i < all.size(); ++i)
        all[i].release(blocks[i]);
}

}  // namespace
