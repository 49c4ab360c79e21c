// Printing: the three output systems, numbers, C strings and compressed
// strings through a built decoding table, filters and embedded references
// that suspend a string and resume it, and the fatal cases.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "tests/glk/dispatch/fake_glk.h"
#include "tests/support/fatal_death.h"
#include "tests/support/string_table_builder.h"
#include "tests/vm/vmcore_harness.h"
#include "vm/loader.h"
#include "vm/memory.h"
#include "vm/undo.h"

namespace {

using Body = std::function<void(ImageBuilder &)>;

// Characters that reached glk_put_char, in order.
std::string printed() {
    std::string text;
    for (const FakeCall &call : gFakeCalls)
        if (call.name == "put_char") text += char(std::stoi(call.args[0].substr(1)));
    return text;
}

// The filter "filter" prints its character and a '.' through the glk
// opcode; "switcher" prints its character and switches to the Glk system.
void filters(ImageBuilder &b) {
    b.func("filter", Locals::args(1));
    b.op(Op::copy, {Opnd::local(0), Opnd::stack()});
    b.op(Op::glk, {Opnd::c(0x80), Opnd::c(1), Opnd::discard()});
    b.op(Op::copy, {Opnd::c('.'), Opnd::stack()});
    b.op(Op::glk, {Opnd::c(0x80), Opnd::c(1), Opnd::discard()});
    b.op(Op::return_, {Opnd::c(0)});
    b.func("switcher", Locals::args(1));
    b.op(Op::copy, {Opnd::local(0), Opnd::stack()});
    b.op(Op::glk, {Opnd::c(0x80), Opnd::c(1), Opnd::discard()});
    b.op(Op::setiosys, {Opnd::c(2), Opnd::c(0)});
    b.op(Op::return_, {Opnd::c(0)});
}

// main selects the output system (mode, filter label), runs `body`, then
// prints "!" in the Glk system and stores 1 in "done".
ImageBuilder story(uint32_t mode, const Body &body, const Body &extra = nullptr,
                   const std::string &filter = "filter") {
    ImageBuilder b;
    b.func("main", Locals::args(2));
    if (mode == 1) b.op(Op::setiosys, {Opnd::c(1), Opnd::cAddr(filter)});
    else b.op(Op::setiosys, {Opnd::c(mode), Opnd::c(0)});
    body(b);
    b.op(Op::setiosys, {Opnd::c(2), Opnd::c(0)});
    b.op(Op::streamchar, {Opnd::c('!')});
    b.op(Op::copy, {Opnd::c(1), Opnd::ramAt("done")});
    b.op(Op::quit);
    filters(b);
    if (extra) extra(b);
    b.startRam();
    b.label("done");
    b.word(0);
    b.label("count");
    b.word(0);
    return b;
}

std::string run(const ImageBuilder &b) {
    fakeReset();
    runStory(b.finish());
    EXPECT_EQ(memRead32(b.address("done")), 1u);
    return printed();
}

TEST(Output, NumbersCharactersAndCStrings) {
    const Body body = [](ImageBuilder &b) {
        for (int64_t n : {0LL, -1LL, -2147483648LL, 2147483647LL}) {
            b.op(Op::streamnum, {Opnd::c(n)});
            b.op(Op::streamchar, {Opnd::c(' ')});
        }
        b.op(Op::streamchar, {Opnd::c(0x141)});
        b.op(Op::streamstr, {Opnd::cAddr("empty")});
        b.op(Op::streamstr, {Opnd::cAddr("hi")});
    };
    const Body strings = [](ImageBuilder &b) {
        b.label("empty");
        b.cstring("");
        b.label("hi");
        b.cstring("hi");
    };
    EXPECT_EQ(run(story(2, body, strings)), "0 -1 -2147483648 2147483647 Ahi!");
    // Through the filter every character is one call; the filter gets the
    // whole value of streamchar.
    EXPECT_EQ(run(story(1, body, strings)),
              "0. .-.1. .-.2.1.4.7.4.8.3.6.4.8. .2.1.4.7.4.8.3.6.4.7. .A.h.i.!");
    // The null system prints nothing.
    EXPECT_EQ(run(story(0, body, strings)), "!");
}

TEST(Output, FilterReceivesTheWholeCharacter) {
    ImageBuilder b = story(1, [](ImageBuilder &b) { b.op(Op::streamchar, {Opnd::c(0x141)}); },
                           [](ImageBuilder &b) {
                               b.func("store", Locals::args(1));
                               b.op(Op::copy, {Opnd::local(0), Opnd::ramAt("count")});
                               b.op(Op::return_, {Opnd::c(0)});
                           },
                           "store");
    run(b);
    EXPECT_EQ(memRead32(b.address("count")), 0x141u);
}

// A decoding table with every node type.  "fn" prints 10 * first + second
// argument; "mark" counts its calls in "count".
void everyNodeTable(ImageBuilder &b, StringTableBuilder &t) {
    t.character("a", 'a');
    t.character("b", 'b');
    t.cstring("cs", "<c>");
    t.reference("ref8", 8, "plain");
    t.reference("ref9", 9, "nestedPtr");
    t.referenceArgs("ref10", 10, "fn", {5, 6});
    t.referenceArgs("ref11", 11, "fnPtr", {7, 8});
    t.reference("mark", 8, "mark");
    t.end("end");
    t.write(b, "table");
    b.label("plain");
    b.cstring("P");
    b.label("nested");
    b.compressedString(t.encode({"b", "cs", "a", "end"}));
    b.label("nestedPtr");
    b.wordOf("nested");
    b.label("fnPtr");
    b.wordOf("fn");
    b.func("fn", Locals::args(2));
    b.op(Op::mul, {Opnd::local(0), Opnd::c(10), Opnd::stack()});
    b.op(Op::add, {Opnd::stack(), Opnd::local(4), Opnd::stack()});
    b.op(Op::streamnum, {Opnd::stack()});
    b.op(Op::return_, {Opnd::c(0)});
    b.func("mark", Locals::args(0));
    b.op(Op::add, {Opnd::ramAt("count"), Opnd::c(1), Opnd::ramAt("count")});
    b.op(Op::return_, {Opnd::c(0)});
}

ImageBuilder compressedStory(uint32_t mode, const std::vector<std::string> &leaves,
                             const std::string &filter = "filter") {
    auto t = std::make_shared<StringTableBuilder>();
    ImageBuilder b = story(
        mode, [](ImageBuilder &b) { b.op(Op::streamstr, {Opnd::cAddr("s")}); },
        [t, leaves](ImageBuilder &b) {
            everyNodeTable(b, *t);
            b.label("s");
            b.compressedString(t->encode(leaves));
        },
        filter);
    b.stringTableLabel = "table";
    return b;
}

TEST(Output, CompressedStringsWithEveryNodeType) {
    const std::vector<std::string> leaves = {"a", "b", "cs", "ref8", "ref9", "ref10", "ref11",
                                             "mark", "a", "end", "a"};
    EXPECT_EQ(run(compressedStory(2, leaves)), "ab<c>Pb<c>a5678a!");
    EXPECT_EQ(run(compressedStory(1, leaves)),
              "a.b.<.c.>.P.b.<.c.>.a.5.6.7.8.a.!");
    // The null system still decodes to the end and calls what nodes name.
    ImageBuilder b = compressedStory(0, leaves);
    EXPECT_EQ(run(b), "!");
    EXPECT_EQ(memRead32(b.address("count")), 1u);
    // An end node as the first leaf prints nothing.
    EXPECT_EQ(run(compressedStory(2, {"end", "a"})), "!");
}

// A filter that switches to the Glk system: the rest of the task prints
// directly, whichever task it is.
TEST(Output, FilterSwitchingTheSystemMidString) {
    EXPECT_EQ(run(compressedStory(1, {"a", "b", "cs", "a", "end"}, "switcher")), "ab<c>a!");
    ImageBuilder b = story(1,
                           [](ImageBuilder &b) {
                               b.op(Op::streamstr, {Opnd::cAddr("abc")});
                               b.op(Op::setiosys, {Opnd::c(1), Opnd::cAddr("switcher")});
                               b.op(Op::streamnum, {Opnd::c(-123)});
                           },
                           [](ImageBuilder &b) {
                               b.label("abc");
                               b.cstring("abc");
                           },
                           "switcher");
    EXPECT_EQ(run(b), "abc-123!");
}

// A string's state is on the stack: an undo taken by a function that a
// node calls brings the string back, and it prints its rest again.
TEST(Output, UndoInsideAStringResumesIt) {
    auto t = std::make_shared<StringTableBuilder>();
    ImageBuilder b = story(
        2,
        [](ImageBuilder &b) {
            b.op(Op::protect, {Opnd::cAddr("count"), Opnd::c(4)});
            b.op(Op::streamstr, {Opnd::cAddr("s")});
            b.op(Op::jne, {Opnd::ramAt("count"), Opnd::c(1), Opnd::to("over")});
            b.op(Op::restoreundo, {Opnd::discard()});
            b.label("over");
        },
        [t](ImageBuilder &b) {
            t->character("a", 'a');
            t->character("b", 'b');
            t->reference("undo", 8, "takeUndo");
            t->end("end");
            t->write(b, "table");
            b.label("s");
            b.compressedString(t->encode({"a", "undo", "b", "end"}));
            b.func("takeUndo", Locals::args(0));
            b.op(Op::saveundo, {Opnd::discard()});
            b.op(Op::add, {Opnd::ramAt("count"), Opnd::c(1), Opnd::ramAt("count")});
            b.op(Op::return_, {Opnd::c(0)});
        });
    b.stringTableLabel = "table";
    initUndoStore(kUndoBudget);
    EXPECT_EQ(run(b), "abb!");
    EXPECT_EQ(memRead32(b.address("count")), 2u);
    closeUndoStore();
}

// A string node may pass more arguments than the usual 64.
TEST(Output, StringNodeWithManyArguments) {
    auto t = std::make_shared<StringTableBuilder>();
    std::vector<uint32_t> args;
    for (uint32_t k = 1; k <= 100; ++k) args.push_back(k);
    ImageBuilder b = story(2, [](ImageBuilder &b) { b.op(Op::streamstr, {Opnd::cAddr("s")}); },
                           [t, args](ImageBuilder &b) {
                               t->referenceArgs("call", 10, "countArgs", args);
                               t->end("end");
                               t->write(b, "table");
                               b.label("s");
                               b.compressedString(t->encode({"call", "end"}));
                               b.func("countArgs", Locals::stackArgs(0));  // count, first argument
                               b.op(Op::streamnum, {Opnd::stack()});
                               b.op(Op::streamchar, {Opnd::c(' ')});
                               b.op(Op::streamnum, {Opnd::stack()});
                               b.op(Op::return_, {Opnd::c(0)});
                           });
    b.stringTableLabel = "table";
    EXPECT_EQ(run(b), "100 1!");
}

// Stories that end in a fatal error: each table has the leaves given, the
// string "s" is made of `leaves`, and main prints it in `mode`.
struct FaultCase {
    const char *what;
    uint32_t mode;
    std::function<void(StringTableBuilder &)> table;
    std::vector<std::string> leaves;
    const char *message;
};

TEST(Output, FatalStringsAndTables) {
    const FaultCase cases[] = {
        {"character root, null system", 0, [](StringTableBuilder &t) { t.character("a", 'a'); },
         {}, "String table prints infinite strings!"},
        {"C string root, Glk system", 2, [](StringTableBuilder &t) { t.cstring("a", "x"); }, {},
         "String table prints infinite strings!"},
        {"reference root, null system", 0,
         [](StringTableBuilder &t) { t.reference("r", 8, "fn"); }, {},
         "String table prints infinite strings!"},
        {"reference root, Glk system", 2,
         [](StringTableBuilder &t) { t.referenceArgs("r", 11, "fnPtr", {1}); }, {},
         "String table prints infinite strings!"},
        // Roots that print nothing and call nothing would repeat for ever.
        {"empty C string root, filter system", 1,
         [](StringTableBuilder &t) { t.cstring("a", ""); }, {},
         "String table prints infinite strings!"},
        {"reference root to an empty string, filter system", 1,
         [](StringTableBuilder &t) { t.reference("r", 8, "empty"); }, {},
         "String table prints infinite strings!"},
        {"reference root, system 3", 3,
         [](StringTableBuilder &t) { t.reference("r", 9, "emptyPtr"); }, {},
         "String table prints infinite strings!"},
        {"unknown node", 2,
         [](StringTableBuilder &t) {
             t.raw("x", 5, {});
             t.end("end");
         },
         {"x"}, "Unknown string table node type"},
        {"reference to no string", 2,
         [](StringTableBuilder &t) {
             t.reference("r", 8, "notAString");
             t.end("end");
         },
         {"r"}, "Embedded object in string has unknown type"},
        {"string names itself", 2,
         [](StringTableBuilder &t) {
             t.reference("r", 8, "s");
             t.end("end");
         },
         {"r"}, "Stack overflow"},
        {"more arguments than the stack holds", 2,
         [](StringTableBuilder &t) {
             t.referenceArgs("r", 10, "fn", std::vector<uint32_t>(2000, 1));
             t.end("end");
         },
         {"r"}, "Stack overflow"},
        {"argument count -1", 2,
         [](StringTableBuilder &t) {
             t.referenceCount("r", 10, "fn", 0xFFFFFFFF);
             t.end("end");
         },
         {"r"}, "Stack overflow"},
    };
    for (const FaultCase &c : cases) {
        SCOPED_TRACE(c.what);
        auto t = std::make_shared<StringTableBuilder>();
        c.table(*t);
        ImageBuilder b = story(c.mode, [](ImageBuilder &b) { b.op(Op::streamstr, {Opnd::cAddr("s")}); },
                               [t, &c](ImageBuilder &b) {
                                   t->write(b, "table");
                                   b.label("s");
                                   b.compressedString(t->encode(c.leaves));
                                   b.label("notAString");
                                   b.data({0x55, 0, 0, 0});
                                   b.label("fnPtr");
                                   b.wordOf("fn");
                                   b.label("empty");
                                   b.cstring("");
                                   b.label("emptyPtr");
                                   b.wordOf("empty");
                                   b.func("fn", Locals::args(0));
                                   b.op(Op::return_, {Opnd::c(0)});
                               });
        b.stringTableLabel = "table";
        EXPECT_FATAL(runStory(b.finish()), c.message);
    }
    EXPECT_FATAL(runStory(story(2, [](ImageBuilder &b) {
                              b.op(Op::streamstr, {Opnd::cAddr("filter")});
                          }).finish()),
                 "Value used in streamstr was not a string");
}

// A stub that would resume a compressed string at bit 9, reached by throw.
TEST(Output, ForgedStringStubIsRefused) {
    ImageBuilder b = story(2, [](ImageBuilder &b) {
        // main's frame is 5 words at offset 0; the stub's 4 words follow.
        for (uint32_t v : {10u, 9u, 0x100u, 0u}) b.op(Op::copy, {Opnd::c(v), Opnd::stack()});
        b.op(Op::throw_, {Opnd::c(0), Opnd::c(36)});
    });
    EXPECT_FATAL(runStory(b.finish()), "Bad call stub");
}

}  // namespace
