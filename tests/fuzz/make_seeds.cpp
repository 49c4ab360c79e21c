// Writes the fuzz targets' generated seeds: small story images that touch
// most of the instruction set, and Blorb containers.
//
//   fuzz_make_seeds <story folder> <blorb folder> <watchdog folder>
//
// The watchdog folder gets stories that never end by themselves inside one
// operation: they are run once, not fuzzed (their mutants would all loop).
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/blorb_builder.h"
#include "tests/support/image_builder.h"

namespace {

// The stream is opened in binary mode so image bytes are written as built; a path that cannot be
// opened fails silently.
void write(const std::string &path, const std::vector<uint8_t> &bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

// Arithmetic, memory, branches, a loop, calls, catch and throw, stack work.
std::vector<uint8_t> computeStory() {
    // The three locals from args(3) are addressed as local(0), local(4) and local(8).
    ImageBuilder b;
    b.func("main", Locals::args(3));
    // local(0) is the loop counter. It starts at 10, the sub lowers it each pass and jgt jumps
    // back while it is above 0, so the body runs 10 times.
    b.op(Op::copy, {Opnd::c(10), Opnd::local(0)});
    b.label("loop");
    // local(4) sums the counter values. Each pass pushes three times the sum, halves it into a,
    // and stores the sum into array at the counter's word index. The largest index, 10, ends at
    // byte 44 of array's 64.
    b.op(Op::add, {Opnd::local(0), Opnd::local(4), Opnd::local(4)});
    b.op(Op::mul, {Opnd::local(4), Opnd::c(3), Opnd::stack()});
    b.op(Op::div, {Opnd::stack(), Opnd::c(2), Opnd::ramAt("a")});
    b.op(Op::astore, {Opnd::cAddr("array"), Opnd::local(0), Opnd::local(4)});
    b.op(Op::aloadb, {Opnd::cAddr("array"), Opnd::c(3), Opnd::ramAt("b")});
    // A negative bit number reaches before array's first byte, so bit offsets below the base
    // address are exercised.
    b.op(Op::astorebit, {Opnd::cAddr("array"), Opnd::c(-3), Opnd::c(1)});
    b.op(Op::sub, {Opnd::local(0), Opnd::c(1), Opnd::local(0)});
    b.op(Op::jgt, {Opnd::local(0), Opnd::c(0), Opnd::to("loop")});
    b.op(Op::callfii, {Opnd::cAddr("twice"), Opnd::c(7), Opnd::c(8), Opnd::ramAt("a")});
    b.op(Op::copy, {Opnd::c(1), Opnd::stack()});
    b.op(Op::copy, {Opnd::c(2), Opnd::stack()});
    // call takes its two arguments from the stack, which are the 1 and 2 pushed just before; its
    // result goes back onto the stack.
    b.op(Op::call, {Opnd::cAddr("onstack"), Opnd::c(2), Opnd::stack()});
    // The catch token is kept in local(8), and callfi hands that same local to thrower, which
    // throws 9 to it.
    b.op(Op::catch_, {Opnd::local(8), Opnd::to("caught")});
    b.op(Op::callfi, {Opnd::cAddr("thrower"), Opnd::local(8), Opnd::discard()});
    b.label("caught");
    b.op(Op::copy, {Opnd::c(5), Opnd::stack()});
    b.op(Op::copy, {Opnd::c(6), Opnd::stack()});
    // The swap, copy and roll work on the pushed 5 and 6 together with whatever the earlier calls
    // left on the stack.
    b.op(Op::stkswap);
    b.op(Op::stkcopy, {Opnd::c(2)});
    b.op(Op::stkroll, {Opnd::c(3), Opnd::c(1)});
    b.op(Op::stkcount, {Opnd::ramAt("a")});
    b.op(Op::stkpeek, {Opnd::c(1), Opnd::ramAt("b")});
    // 1 shifted left by 31 is 0x80000000. sshiftr by 4 keeps the sign and gives 0xF8000000. sexb
    // of its low byte, 0x00, stores 0 in a.
    b.op(Op::shiftl, {Opnd::c(1), Opnd::c(31), Opnd::stack()});
    b.op(Op::sshiftr, {Opnd::stack(), Opnd::c(4), Opnd::stack()});
    b.op(Op::sexb, {Opnd::stack(), Opnd::ramAt("a")});
    // The jump goes to the label right after it, so the absolute jump runs without skipping
    // anything.
    b.op(Op::jumpabs, {Opnd::cAddr("end")});
    b.label("end");
    b.op(Op::return_, {Opnd::c(0)});
    // twice adds its two arguments onto the stack, then tail-calls double with one argument taken
    // from the stack, so double returns in twice's place.
    b.func("twice", Locals::args(2));
    b.op(Op::add, {Opnd::local(0), Opnd::local(4), Opnd::stack()});
    b.op(Op::tailcall, {Opnd::cAddr("double"), Opnd::c(1)});
    b.func("double", Locals::stackArgs(0));
    b.op(Op::mul, {Opnd::stack(), Opnd::c(2), Opnd::stack()});
    b.op(Op::return_, {Opnd::stack()});
    // onstack stores the count of stack entries it starts with in its one local and returns that
    // count.
    b.func("onstack", Locals::stackArgs(1));
    b.op(Op::stkcount, {Opnd::local(0)});
    b.op(Op::return_, {Opnd::local(0)});
    b.func("thrower", Locals::args(1));
    b.op(Op::throw_, {Opnd::c(9), Opnd::local(0)});
    // Everything after startRam is RAM. a and b are zero words that receive results, and array is
    // 64 zero bytes for the stores above.
    b.startRam();
    b.zeroWords({"a", "b"});
    b.label("array");
    b.zeros(64);
    return b.finish();
}

// The VM services: memory size, searches, undo, random, verify, protect,
// gestalt, and Glk calls through the bridge with output to Glk.
std::vector<uint8_t> serviceStory() {
    ImageBuilder b;
    b.func("main", Locals::args(2));
    // The memory size is grown by 0x100 bytes, and setmemsize's result goes to a.
    b.op(Op::getmemsize, {Opnd::local(0)});
    b.op(Op::add, {Opnd::local(0), Opnd::c(0x100), Opnd::stack()});
    b.op(Op::setmemsize, {Opnd::stack(), Opnd::ramAt("a")});
    // Each search looks for the 4-byte key 7 in table, whose four words are 1, 4, 7 and 9. They
    // are in rising order, as the binary search needs.
    b.op(Op::linearsearch, {Opnd::c(7), Opnd::c(4), Opnd::cAddr("table"), Opnd::c(4), Opnd::c(4),
                            Opnd::c(0), Opnd::c(4), Opnd::ramAt("a")});
    b.op(Op::binarysearch, {Opnd::c(7), Opnd::c(4), Opnd::cAddr("table"), Opnd::c(4), Opnd::c(4),
                            Opnd::c(0), Opnd::c(0), Opnd::ramAt("b")});
    b.op(Op::linkedsearch, {Opnd::c(7), Opnd::c(4), Opnd::cAddr("table"), Opnd::c(0), Opnd::c(4),
                            Opnd::c(0), Opnd::ramAt("b")});
    // saveundo stores 0 on the first pass. A nonzero value, as after restoreundo brings the saved
    // state back or when saving fails, makes jne skip to undone, so the 99 written into a is
    // rolled back.
    b.op(Op::saveundo, {Opnd::local(4)});
    b.op(Op::jne, {Opnd::local(4), Opnd::c(0), Opnd::to("undone")});
    b.op(Op::copy, {Opnd::c(99), Opnd::ramAt("a")});
    b.op(Op::restoreundo, {Opnd::ramAt("b")});
    b.label("undone");
    // The fixed seed makes the draw repeatable. A negative range of -10 draws from -9 up to 0.
    b.op(Op::setrandom, {Opnd::c(42)});
    b.op(Op::random, {Opnd::c(-10), Opnd::ramAt("a")});
    b.op(Op::verify, {Opnd::ramAt("b")});
    b.op(Op::protect, {Opnd::cAddr("a"), Opnd::c(4)});
    b.op(Op::gestalt, {Opnd::c(4), Opnd::c(2), Opnd::ramAt("a")});
    b.op(Op::setiosys, {Opnd::c(2), Opnd::c(0)});
    // glk_window_open(0, 0, 0, 3, 1), glk_set_window, glk_put_char.
    for (int v : {1, 3, 0, 0, 0}) b.op(Op::copy, {Opnd::c(v), Opnd::stack()});
    b.op(Op::glk, {Opnd::c(0x23), Opnd::c(5), Opnd::local(0)});
    b.op(Op::copy, {Opnd::local(0), Opnd::stack()});
    b.op(Op::glk, {Opnd::c(0x2F), Opnd::c(1), Opnd::discard()});
    b.op(Op::copy, {Opnd::c('x'), Opnd::stack()});
    b.op(Op::glk, {Opnd::c(0x80), Opnd::c(1), Opnd::discard()});
    // glk_put_buffer of the table, glk_select into RAM.
    b.op(Op::copy, {Opnd::c(16), Opnd::stack()});
    b.op(Op::copy, {Opnd::cAddr("table"), Opnd::stack()});
    b.op(Op::glk, {Opnd::c(0x84), Opnd::c(2), Opnd::discard()});
    // event is 16 zero bytes, room for the four words the select call fills in.
    b.op(Op::copy, {Opnd::cAddr("event"), Opnd::stack()});
    b.op(Op::glk, {Opnd::c(0xC0), Opnd::c(1), Opnd::discard()});
    b.op(Op::streamnum, {Opnd::c(-123)});
    b.op(Op::streamchar, {Opnd::c('A')});
    b.op(Op::streamstr, {Opnd::cAddr("text")});
    // local(0) still holds the window from the Glk calls, and save and restore are given it as
    // their stream.
    b.op(Op::save, {Opnd::local(0), Opnd::ramAt("a")});
    b.op(Op::restore, {Opnd::local(0), Opnd::ramAt("a")});
    b.op(Op::quit);
    b.label("text");
    b.cstring("Hello");
    b.startRam();
    b.zeroWords({"a", "b"});
    b.label("table");
    for (uint32_t w : {1u, 4u, 7u, 9u}) b.word(w);
    b.label("event");
    b.zeros(16);
    return b.finish();
}

// A story that never ends by itself, and one that restarts.
std::vector<uint8_t> loopStory(bool restart) {
    ImageBuilder b;
    b.func("main", Locals::args(0));
    b.label("top");
    // Each pass stores 1 into a and jumps back to top. The restart variant restarts the story
    // before the jump on every pass, so neither story stops.
    b.op(Op::astore, {Opnd::cAddr("a"), Opnd::c(0), Opnd::c(1)});
    if (restart) b.op(Op::restart);
    b.op(Op::jump, {Opnd::to("top")});
    b.startRam();
    b.zeroWords({"a"});
    b.endMem = 0x1000;
    return b.finish();
}

// Searches along lists that loop back on themselves, in RAM and in the
// image: each never ends, so the target's watchdog must end it.
std::vector<uint8_t> cycleStory(bool inRam) {
    // node's first word holds its own address, and the search takes its link from offset 0 and its
    // key from offset 4. The key there is 0 and never matches 1, and the link is never 0, so the
    // search revisits node forever.
    ImageBuilder b;
    b.func("main", Locals::args(0));
    b.op(Op::linkedsearch, {Opnd::c(1), Opnd::c(4), Opnd::cAddr("node"), Opnd::c(4), Opnd::c(0),
                            Opnd::c(0), Opnd::ramAt("a")});
    b.op(Op::quit);
    // In the image variant node is word-aligned and lies before startRam. In the RAM variant it
    // follows a.
    if (!inRam) {
        b.align(4);
        b.label("node");
        b.wordOf("node");
        b.word(0);
    }
    b.startRam();
    b.zeroWords({"a"});
    if (inRam) {
        b.label("node");
        b.wordOf("node");
        b.word(0);
    }
    return b.finish();
}

std::vector<uint8_t> text(const std::string &s) { return {s.begin(), s.end()}; }

// The png chunk backs two Pict resources, 5 and 3, listed out of order with 2. IFmd is added with
// no resource entry.
void writeBlorbs(const std::string &dir, const std::vector<uint8_t> &story) {
    BlorbBuilder full;
    const size_t exec = full.add("GLUL", story);
    const size_t png = full.add("PNG ", text("pic"));
    const size_t jpeg = full.add("JPEG", text("jpeg data"));
    const size_t aiff = full.add("FORM", text("AIFFsound"));
    const size_t ogg = full.add("OGGV", text("ogg"));
    full.resource("Exec", 0, exec);
    full.resource("Pict", 5, png);
    full.resource("Pict", 2, jpeg);
    full.resource("Pict", 3, png);
    full.resource("Snd ", 3, aiff);
    full.resource("Snd ", 4, ogg);
    full.add("IFmd", text("<ifindex/>"));
    write(dir + "/full.blb", full.build());

    // A container without a resource index, holding an odd GLUL chunk and an empty AUTH chunk.
    BlorbBuilder bare;
    bare.withIndex = false;
    bare.add("GLUL", text("odd"));
    bare.add("AUTH", {});
    write(dir + "/no-index.blb", bare.build());

    // The builder's output with no chunks added at all.
    BlorbBuilder empty;
    write(dir + "/empty.blb", empty.build());
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 4) {
        std::fputs("usage: fuzz_make_seeds <story folder> <blorb folder> <watchdog folder>\n", stderr);
        return 2;
    }
    const std::string stories = argv[1], blorbs = argv[2], watchdog = argv[3];
    // compute is kept because it also becomes the GLUL chunk of the Blorb seeds.
    const std::vector<uint8_t> compute = computeStory();
    write(stories + "/compute.ulx", compute);
    write(stories + "/services.ulx", serviceStory());
    write(stories + "/loop.ulx", loopStory(false));
    write(stories + "/restart.ulx", loopStory(true));
    // The cycle stories go only to the watchdog folder, since they never end by themselves.
    write(watchdog + "/cycle-ram.ulx", cycleStory(true));
    write(watchdog + "/cycle-image.ulx", cycleStory(false));
    writeBlorbs(blorbs, compute);
    return 0;
}
