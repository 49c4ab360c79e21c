// Workloads for calls in every form and for printing strings through a
// filter, each with its C++ twin.
#include <string>

#include "bench/vm/workloads.h"
#include "tests/support/image_builder.h"
#include "tests/support/string_table_builder.h"

namespace {

// ---- Call forms: callfiii into locals, call with stack arguments, tail calls

std::vector<uint8_t> callMixImage(uint32_t n, uint32_t &result) {
    ImageBuilder b;
    b.func("main", Locals::args(2));  // 0 i, 1 s
    b.label("loop");
    // callfiii takes its three arguments from operands, here f3(i, s, 7); the result goes on the
    // stack and is then added to s.
    b.op(Op::callfiii, {Opnd::cAddr("f3"), Opnd::local(0), Opnd::local(4), Opnd::c(7), Opnd::stack()});
    b.op(Op::add, {Opnd::local(4), Opnd::stack(), Opnd::local(4)});
    b.op(Op::copy, {Opnd::c(5), Opnd::stack()});
    b.op(Op::copy, {Opnd::c(3), Opnd::stack()});
    b.op(Op::copy, {Opnd::local(4), Opnd::stack()});
    b.op(Op::copy, {Opnd::local(0), Opnd::stack()});
    // call with 4 takes its arguments from the stack, the last pushed being the first argument, so
    // g receives i, s, 3, 5, the order g4 gets in the native loop.
    b.op(Op::call, {Opnd::cAddr("g"), Opnd::c(4), Opnd::stack()});
    b.op(Op::add, {Opnd::local(4), Opnd::stack(), Opnd::local(4)});
    b.op(Op::callfi, {Opnd::cAddr("h"), Opnd::local(0), Opnd::stack()});
    b.op(Op::add, {Opnd::local(4), Opnd::stack(), Opnd::local(4)});
    b.op(Op::add, {Opnd::local(0), Opnd::c(1), Opnd::local(0)});
    b.op(Op::jltu, {Opnd::local(0), Opnd::c(n), Opnd::to("loop")});
    b.op(Op::copy, {Opnd::local(4), Opnd::ramAt("out")});
    b.op(Op::quit);
    b.func("f3", Locals::args(3));  // (a ^ b) + c
    b.op(Op::bitxor_, {Opnd::local(0), Opnd::local(4), Opnd::stack()});
    b.op(Op::add, {Opnd::stack(), Opnd::local(8), Opnd::stack()});
    b.op(Op::return_, {Opnd::stack()});
    // Arguments stay on this function's stack: on entry the count is on top, then a, b, c, d; the
    // count is popped into local 0, and each sub or add pops its first operand before its second,
    // giving a - b, then + c, then - d.
    b.func("g", Locals::stackArgs(1));  // a - b + c - d
    b.op(Op::copy, {Opnd::stack(), Opnd::local(0)});
    b.op(Op::sub, {Opnd::stack(), Opnd::stack(), Opnd::stack()});
    b.op(Op::add, {Opnd::stack(), Opnd::stack(), Opnd::stack()});
    b.op(Op::sub, {Opnd::stack(), Opnd::stack(), Opnd::stack()});
    b.op(Op::return_, {Opnd::stack()});
    b.func("h", Locals::args(1));  // f3(x, 1, 2) as a tail call
    b.op(Op::copy, {Opnd::c(2), Opnd::stack()});
    b.op(Op::copy, {Opnd::c(1), Opnd::stack()});
    b.op(Op::copy, {Opnd::local(0), Opnd::stack()});
    // tailcall pops x, 1 and 2 as f3's arguments and hands f3's result straight to h's caller.
    b.op(Op::tailcall, {Opnd::cAddr("f3"), Opnd::c(3)});
    b.startRam();
    b.label("out");
    b.word(0);
    result = b.address("out");
    return b.finish();
}

// Real calls with every argument passed, as the VM makes them: noipa keeps
// the compiler from specialising the functions for their constant arguments.
[[gnu::noipa]] uint32_t f3(uint32_t a, uint32_t b, uint32_t c) { return (a ^ b) + c; }
[[gnu::noipa]] uint32_t g4(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { return a - b + c - d; }
[[gnu::noipa]] uint32_t h1(uint32_t x) { return f3(x, 1, 2); }

// First round, i 0: f3(0, 0, 7) makes s 7, g4(0, 7, 3, 5) is -9, which wraps and leaves s at
// 0xFFFFFFFE, and h1(0) = 3 brings s to 1.
uint32_t callMixNative(uint32_t n) {
    uint32_t s = 0;
    for (uint32_t i = 0; i < n; ++i) {
        s += f3(i, s, 7);
        s += g4(i, s, 3, 5);
        s += h1(i);
    }
    return s;
}

// ---- Strings: a compressed sentence, a number and a C string per round,
// each character through a filter that hashes it ---------------------------

const char kSentence[] = "the quick brown fox jumps over the lazy dog";
const char kTail[] = "ing, ";   // a C string leaf after the sentence
const char kSeparator[] = " / ";

struct StringStory {
    std::vector<uint8_t> image;
    uint32_t table = 0, string = 0, result = 0;
};

StringStory stringStory(uint32_t n) {
    StringTableBuilder t;
    std::string letters;
    // One character leaf per distinct character of the sentence, in first-seen order: all 26
    // letters and the space.
    for (const char *c = kSentence; *c; ++c)
        if (letters.find(*c) == std::string::npos) letters += *c;
    for (char c : letters) t.character(std::string(1, c), uint8_t(c));
    t.cstring("tail", kTail);
    t.end("end");

    ImageBuilder b;
    b.func("main", Locals::args(1));  // 0 i
    // Stream output goes through the filter function, which receives each printed character, the
    // digits of streamnum included.
    b.op(Op::setiosys, {Opnd::c(1), Opnd::cAddr("filter")});
    b.label("loop");
    b.op(Op::streamstr, {Opnd::cAddr("s")});
    b.op(Op::streamnum, {Opnd::local(0)});
    b.op(Op::streamstr, {Opnd::cAddr("sep")});
    b.op(Op::add, {Opnd::local(0), Opnd::c(1), Opnd::local(0)});
    b.op(Op::jltu, {Opnd::local(0), Opnd::c(n), Opnd::to("loop")});
    b.op(Op::quit);
    b.func("filter", Locals::args(1));  // out = out * 31 + character
    b.op(Op::mul, {Opnd::ramAt("out"), Opnd::c(31), Opnd::stack()});
    b.op(Op::add, {Opnd::stack(), Opnd::local(0), Opnd::ramAt("out")});
    b.op(Op::return_, {Opnd::c(0)});
    t.write(b, "table");
    std::vector<std::string> leaves;
    // One leaf per character of the sentence, then the C string leaf and the terminator, so each
    // round prints the sentence followed by "ing, ".
    for (const char *c = kSentence; *c; ++c) leaves.push_back(std::string(1, *c));
    leaves.push_back("tail");
    leaves.push_back("end");
    b.label("s");
    b.compressedString(t.encode(leaves));
    b.label("sep");
    b.cstring(kSeparator);
    b.stringTableLabel = "table";
    b.startRam();
    b.label("out");
    b.word(0);
    StringStory story;
    story.image = b.finish();
    story.table = b.address("table");
    story.string = b.address("s");
    story.result = b.address("out");
    return story;
}

std::vector<uint8_t> stringImage(uint32_t n, uint32_t &result) {
    StringStory story = stringStory(n);
    result = story.result;
    return story.image;
}

// The twin decodes the same table and bit stream from a byte array.
uint32_t word(const std::vector<uint8_t> &m, uint32_t a) {
    return uint32_t(m[a]) << 24 | uint32_t(m[a + 1]) << 16 | uint32_t(m[a + 2]) << 8 | m[a + 3];
}

uint32_t stringNative(uint32_t n) {
    // Decodes from its own image built once with n 1, using only that image's addresses, so its
    // layout need not match the benchmark image's.
    static const StringStory story = stringStory(1);
    const std::vector<uint8_t> &m = story.image;
    uint32_t hash = 0;
    auto put = [&](uint32_t c) { hash = hash * 31 + c; };
    for (uint32_t i = 0; i < n; ++i) {
        // Skips the compressed string's type byte; bits are taken from each byte lowest first.
        uint32_t address = story.string + 1, bit = 0;
        for (bool done = false; !done;) {
            // Each character starts from the root, whose address is the table's third word; a
            // branch node, type 0, takes the child word right after its type byte for bit 0 and
            // the next word for bit 1.
            uint32_t node = word(m, story.table + 8);
            while (m[node] == 0) {
                const uint32_t side = (m[address] >> bit) & 1;
                if (++bit > 7) bit = 0, ++address;
                node = word(m, node + 1 + 4 * side);
            }
            // Type 1 ends the string, type 2 is a single character, and any other type is read as
            // a zero-ended string such as the "ing, " leaf.
            if (m[node] == 1) done = true;
            else if (m[node] == 2) put(m[node + 1]);
            else
                for (uint32_t a = node + 1; m[a]; ++a) put(m[a]);
        }
        const std::string number = std::to_string(i);
        for (char c : number) put(uint8_t(c));
        for (const char *c = kSeparator; *c; ++c) put(uint8_t(*c));
    }
    return hash;
}

}  // namespace

const std::vector<Workload> &callAndStringWorkloads() {
    static const std::vector<Workload> list = {
        {"callmix", callMixImage, callMixNative, 3000000},
        {"strings", stringImage, stringNative, 200000},
    };
    return list;
}
