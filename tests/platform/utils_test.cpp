/*
 * Exercises sp reference counting under concurrent copies and on reassignment. Also checks UTF-8
 * to UTF-16 conversion in String16 and back through String8, and String8's chained append.
 */
#include <utils/RefBase.h>
#include <utils/String16.h>
#include <utils/String8.h>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using android::RefBase;
using android::sp;
using android::String16;
using android::String8;

namespace {

// Each destruction increments a counter the test owns, so the counter equals the number of
// deletions.
class Counted : public RefBase {
public:
    explicit Counted(int* deaths) : mDeaths(deaths) {}
    ~Counted() override { ++*mDeaths; }

private:
    int* mDeaths;
};

TEST(StrongPointer, DeletesWithTheLastReferenceFromManyThreads)
{
    int deaths = 0;
    {
        sp<Counted> object = new Counted(&deaths);
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            // Each lambda captures object by value, one strong reference per thread, released when
            // the thread's function ends. The 10000 copy-and-move rounds raise and drop the count
            // repeatedly, so a lost update would show as a wrong count or an early delete.
            threads.emplace_back([object] {
                for (int i = 0; i < 10000; ++i) {
                    sp<Counted> copy = object;
                    sp<Counted> moved = std::move(copy);
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(object->getStrongCount(), 1);
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(StrongPointer, AssignmentReleasesThePreviousObject)
{
    int deaths = 0;
    sp<Counted> object = new Counted(&deaths);
    // Assigning a new object drops the only reference to the first one, so it is deleted at once.
    object = new Counted(&deaths);
    EXPECT_EQ(deaths, 1);
    object.clear();
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(object, nullptr);
}

TEST(Strings, ConvertBetweenUtf8AndUtf16)
{
    String16 wide("a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80");  // a, é, €, 😀
    ASSERT_EQ(wide.size(), 5u);
    EXPECT_EQ(wide.string()[1], 0xE9);
    EXPECT_EQ(wide.string()[2], 0x20AC);
    // U+1F600 needs a surrogate pair, so four characters give five units, and 0xD83D is the pair's
    // first unit.
    EXPECT_EQ(wide.string()[3], 0xD83D);
    EXPECT_EQ(String8(wide), String8("a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"));
    EXPECT_EQ(String16("\xff").string()[0], 0xFFFD);
}

TEST(Strings, String8Appends)
{
    String8 text("key=");
    text.append("value").append(";", 1);
    EXPECT_STREQ(text.string(), "key=value;");
    EXPECT_EQ(text.length(), 10u);
}

}  // namespace
