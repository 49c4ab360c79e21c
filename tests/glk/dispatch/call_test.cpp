// The call switch over hand-filled slots: positions that depend on
// reference flags, character slots and the ids with no call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_glk.h"
#include "glk/dispatch/dispatch.h"

namespace {

// A marker value: a slot that still holds it after a call was neither read as an output place nor
// written by the dispatch layer.
constexpr glui32 kUntouched = 0xDEADBEEF;

struct Slots {
    // Twelve slots is more than any call here uses, so a write past a call's layout lands in a
    // slot the test can still check.
    std::vector<GlkArgument> slots = std::vector<GlkArgument>(12);
    Slots() {
        // Every slot starts as kUntouched, so any slot the call writes shows up as a change.
        for (GlkArgument &s : slots) s.opaque = nullptr, s.uint = kUntouched;
    }
    GlkArgument &operator[](size_t k) { return slots[k]; }
    // dispatch_call is given the slot count along with the array, reads the arguments from these
    // slots and writes outputs and results back into them.
    void call(glui32 id) { dispatch_call(id, glui32(slots.size()), slots.data()); }
};

// Expects exactly one recorded call; every test here reads its arguments, outputs and result
// through this.
const FakeCall &onlyCall() {
    EXPECT_EQ(gFakeCalls.size(), 1u);
    return gFakeCalls.back();
}

// Every case starts without objects or recorded calls, whatever ran
// before it in the same process.
class DispatchCall : public ::testing::Test {
protected:
    void SetUp() override {
        // With no registry installed, the objects a test makes through the fake reach no callback,
        // whatever an earlier case installed.
        dispatch_set_object_registry(nullptr, nullptr);
        fakeReset();
    }
};

}  // namespace

TEST_F(DispatchCall, GestaltExtResultFollowsArrayFlag) {
    Slots absent;
    // With no array (slot 2 = 0), neither an array slot nor a length slot follows, so the length
    // passed is 0, slot 3 is the result flag and the result lands in slot 4. With an array, slots
    // 3 and 4 hold the array and its length, slot 5 holds the flag and slot 6 the result.
    absent[0].uint = 7, absent[1].uint = 9, absent[2].uint = 0, absent[3].uint = 1;
    absent.call(0x05);
    EXPECT_EQ(onlyCall().args, (std::vector<std::string>{"7", "9", "null", "0"}));
    EXPECT_EQ(absent[4].uint, glui32(onlyCall().result));
    EXPECT_EQ(absent[5].uint, kUntouched);

    gFakeCalls.clear();
    glui32 words[2] = {4, 5};
    Slots present;
    present[0].uint = 7, present[1].uint = 9, present[2].uint = 1;
    present[3].array = words, present[4].uint = 2, present[5].uint = 1;
    present.call(0x05);
    EXPECT_EQ(onlyCall().args, (std::vector<std::string>{"7", "9", "[4,5]", "2"}));
    EXPECT_EQ(present[6].uint, glui32(onlyCall().result));
}

TEST_F(DispatchCall, WindowGetSizeWithoutReferencesTakesThreeSlots) {
    winid_t win = fakeWindow("main");
    Slots s;
    // A reference flag of 0 passes null and takes only its own slot, so three slots are used and
    // slot 3 stays untouched.
    s[0].opaque = win, s[1].uint = 0, s[2].uint = 0;
    s.call(0x25);
    EXPECT_EQ(onlyCall().args, (std::vector<std::string>{"main", "null", "null"}));
    EXPECT_EQ(s[3].uint, kUntouched);
}

TEST_F(DispatchCall, OutputsLandInTheirSlots) {
    winid_t win = fakeWindow("main");
    Slots s;  // window, no method, size present, key window present
    // A present reference takes its flag slot and the one after it, where its output comes back:
    // the size in slot 3 and the key window in slot 5.
    s[0].opaque = win, s[1].uint = 0, s[2].uint = 1, s[4].uint = 1;
    s.call(0x27);
    const FakeCall &call = onlyCall();
    EXPECT_EQ(call.args, (std::vector<std::string>{"main", "null", "ptr", "ptr"}));
    EXPECT_EQ(s[3].uint, glui32(call.outputs[0]));
    EXPECT_EQ(s[5].opaque, win);

    gFakeCalls.clear();
    Slots e;  // an event record copied into four member slots
    e[0].uint = 1;
    e.call(0xC0);
    const FakeCall &select = onlyCall();
    EXPECT_EQ(e[1].uint, glui32(select.outputs[0]));
    // The fake fills the event's window with the newest window, which is win.
    EXPECT_EQ(e[2].opaque, win);
    EXPECT_EQ(e[3].uint, glui32(select.outputs[2]));
    EXPECT_EQ(e[4].uint, glui32(select.outputs[3]));
}

TEST_F(DispatchCall, CharacterResultReplacesOnlyTheLowestByte) {
    Slots s;
    // Only the low byte of slot 0 reaches the function: 0xE9, logged as c233. Its answer, 0xC9,
    // replaces just the low byte of slot 2, which gives 0xAABBCCC9.
    s[0].uint = 0x12E9, s[1].uint = 1, s[2].uint = 0xAABBCC00;
    s.call(0xA1);
    EXPECT_EQ(onlyCall().args, (std::vector<std::string>{"c233"}));
    EXPECT_EQ(s[2].uint, 0xAABBCCC9u);
}

TEST_F(DispatchCall, IdsWithoutCallChangeNothing) {
    // 0x02 has a function entry but no prototype, and the other ids have no entry at all. None of
    // them reaches the fake or writes a slot.
    for (glui32 id : {0x02u, 0x06u, 0x31u, 0x104u}) {
        Slots s;
        s.call(id);
        for (GlkArgument &slot : s.slots) EXPECT_EQ(slot.uint, kUntouched) << id;
    }
    EXPECT_TRUE(gFakeCalls.empty());
}
