// The constant, function and prototype tables and their queries.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "glk/dispatch/dispatch.h"

TEST(DispatchTables, CountsAndBounds) {
    EXPECT_EQ(dispatch_count_classes(), 4u);
    EXPECT_EQ(dispatch_count_constants(), 113u);
    EXPECT_EQ(dispatch_count_functions(), 86u);

    // Valid indices run from 0 to 112. Both 113 and 0xFFFFFFFF answer null rather than wrapping to
    // some entry.
    const dispatch_constant_entry *last = dispatch_get_constant(112);
    ASSERT_NE(last, nullptr);
    EXPECT_STREQ(last->name, "wintype_TextGrid");
    EXPECT_EQ(last->value, 4u);
    EXPECT_EQ(dispatch_get_constant(113), nullptr);
    EXPECT_EQ(dispatch_get_constant(0xFFFFFFFF), nullptr);

    // Index 85 is the last function, and its id 0x103 is the highest one listed.
    const dispatch_function_entry *lastFunction = dispatch_get_function(85);
    ASSERT_NE(lastFunction, nullptr);
    EXPECT_EQ(lastFunction->id, 0x103u);
    EXPECT_STREQ(lastFunction->name, "cancel_hyperlink_event");
    EXPECT_EQ(dispatch_get_function(86), nullptr);
}

// Byte order of names throughout, except imagealign_InlineUp, which closes
// its family right after imagealign_MarginRight.
TEST(DispatchTables, ConstantOrder) {
    // inlineUp stays 0 if the name is missing, and the ASSERT_GT below catches that because index
    // 0 holds evtype_Arrange.
    glui32 inlineUp = 0;
    for (glui32 k = 0; k < dispatch_count_constants(); k++)
        if (std::strcmp(dispatch_get_constant(k)->name, "imagealign_InlineUp") == 0) inlineUp = k;
    ASSERT_GT(inlineUp, 0u);
    EXPECT_STREQ(dispatch_get_constant(inlineUp - 1)->name, "imagealign_MarginRight");
    EXPECT_STREQ(dispatch_get_constant(inlineUp + 1)->name, "keycode_Delete");
    // The pair MarginRight, InlineUp goes against byte order ('I' sorts before 'M'). The pairs
    // ending at InlineUp and at the entry after it are skipped; every other neighbour must rise
    // strictly.
    for (glui32 k = 1; k < dispatch_count_constants(); k++) {
        if (k == inlineUp || k == inlineUp + 1) continue;
        EXPECT_LT(std::strcmp(dispatch_get_constant(k - 1)->name, dispatch_get_constant(k)->name), 0)
            << dispatch_get_constant(k)->name;
    }
}

TEST(DispatchTables, ConstantValues) {
    const struct {
        const char *name;
        glui32 value;
    } cases[] = {
        {"evtype_Arrange", 5},          {"fileusage_TextMode", 0x100},
        {"gestalt_GraphicsTransparency", 14}, {"imagealign_InlineUp", 1},
        {"keycode_Unknown", 0xFFFFFFFF}, {"keycode_Func12", 0xFFFFFFE4},
        {"keycode_MAXVAL", 28},         {"style_NUMSTYLES", 11},
        {"stylehint_just_RightFlush", 3}, {"winmethod_DivisionMask", 0xF0},
    };
    // Every entry with the name is checked, so a duplicate name with another value would fail as
    // well.
    for (const auto &c : cases) {
        bool found = false;
        for (glui32 k = 0; k < dispatch_count_constants(); k++) {
            if (std::strcmp(dispatch_get_constant(k)->name, c.name) != 0) continue;
            found = true;
            EXPECT_EQ(dispatch_get_constant(k)->value, c.value) << c.name;
        }
        EXPECT_TRUE(found) << c.name;
    }
    // Byte order puts Func10, Func11 and Func12 between Func1 and Func2, at 48 to 50, so Func2
    // lands at 51.
    EXPECT_STREQ(dispatch_get_constant(0)->name, "evtype_Arrange");
    EXPECT_STREQ(dispatch_get_constant(47)->name, "keycode_Func1");
    EXPECT_STREQ(dispatch_get_constant(48)->name, "keycode_Func10");
    EXPECT_STREQ(dispatch_get_constant(51)->name, "keycode_Func2");
}

TEST(DispatchTables, FindEveryFunctionById) {
    for (glui32 k = 0; k < dispatch_count_functions(); k++) {
        const dispatch_function_entry *entry = dispatch_get_function(k);
        // Ids rise strictly with the index, and looking up each entry's own id must give back that
        // same entry.
        if (k > 0) {
            EXPECT_LT(dispatch_get_function(k - 1)->id, entry->id);
        }
        EXPECT_EQ(dispatch_find_function(entry->id), entry);
        EXPECT_NE(entry->function, nullptr);
    }
    // 0x02 is a function entry even though it has no prototype. The ids in the loop below have no
    // entry at all.
    ASSERT_NE(dispatch_find_function(0x02), nullptr);
    EXPECT_STREQ(dispatch_find_function(0x02)->name, "set_interrupt_handler");
    for (glui32 id : {0x00u, 0x06u, 0x31u, 0x104u, 0xFFFFFFFFu})
        EXPECT_EQ(dispatch_find_function(id), nullptr) << id;
}

TEST(DispatchPrototypes, PresentExactlyForCallableFunctions) {
    for (glui32 k = 0; k < dispatch_count_functions(); k++) {
        const glui32 id = dispatch_get_function(k)->id;
        // The table holds a prototype for every function entry except 0x02.
        if (id == 0x02)
            EXPECT_EQ(dispatch_prototype(id), nullptr);
        else
            EXPECT_NE(dispatch_prototype(id), nullptr) << id;
    }
    // Together with the loop above, this means any id here other than 0x02 cannot be in the
    // function table.
    for (glui32 id : {0x00u, 0x02u, 0x06u, 0x31u, 0x49u, 0x104u})
        EXPECT_EQ(dispatch_prototype(id), nullptr) << id;
    // Ids 0x01 and 0x03 share the shortest layout: a count of 0 and nothing after the colon.
    EXPECT_STREQ(dispatch_prototype(0x01), "0:");
    EXPECT_STREQ(dispatch_prototype(0x03), "0:");
}

TEST(DispatchPrototypes, SharedLayouts) {
    // Strings are compared by value, so it makes no difference whether ids with the same layout
    // share their storage.
    EXPECT_STREQ(dispatch_prototype(0x21), "2Qa:Iu");
    EXPECT_STREQ(dispatch_prototype(0x28), "2Qa:Iu");
    for (glui32 id : {0x41u, 0x46u, 0x90u}) EXPECT_STREQ(dispatch_prototype(id), "2Qb:Iu");
    // This is the event layout the call tests use for 0xC0: a flag in slot 0, then four member
    // slots.
    EXPECT_STREQ(dispatch_prototype(0xC0), "1<+[4IuQaIuIu]:");
    EXPECT_STREQ(dispatch_prototype(0xC1), "1<+[4IuQaIuIu]:");
    EXPECT_STREQ(dispatch_prototype(0x91), "3Qb<+#Cn:Iu");
    EXPECT_STREQ(dispatch_prototype(0x92), "3Qb<+#Cn:Iu");
    EXPECT_STREQ(dispatch_prototype(0xE2), "7QaIuIsIsIuIu:Iu");
}
