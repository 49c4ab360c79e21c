/*
 * Builds the Glulx images of the arithmetic, array, branch and call workloads with ImageBuilder
 * and pairs each with a native function computing the same 32-bit value. Each image leaves its
 * answer in the RAM word labelled "out" and reports that word's address through the reference
 * argument, so the caller can read it after the run and compare it with the native result.
 * workloads() returns these four followed by those of callAndStringWorkloads().
 */
#include "bench/vm/workloads.h"

#include "tests/support/image_builder.h"

namespace {

// Stores local 1 to "out" and quits; RAM holds "out" and, when asked, an
// array of `arrayWords` words at "arr".
std::vector<uint8_t> finishStory(ImageBuilder &b, uint32_t &resultAddress, uint32_t arrayWords = 0) {
    // Locals are addressed by byte offset, four bytes each, so local(4) is the second local, the
    // one each function here accumulates into.
    b.op(Op::copy, {Opnd::local(4), Opnd::ramAt("out")});
    b.op(Op::quit);
    b.startRam();
    b.label("out");
    b.word(0);
    b.label("arr");
    // The array area is arrayWords words plus 256 bytes: with kArrayWords 1024 that is 4352 zero
    // bytes, and 256 even when no array is asked for.
    b.zeros(arrayWords * 4 + 256);
    resultAddress = b.address("out");
    return b.finish();
}

// ---- Arithmetic loop: a linear congruential generator summed -------------

std::vector<uint8_t> arithImage(uint32_t n, uint32_t &result) {
    ImageBuilder b;
    b.func("main", Locals::args(3));  // 0 i, 1 sum, 2 x
    b.label("loop");
    // x = x * 1103515245 + 12345, wrapping at 32 bits, then x >> 16 is pushed and popped into the
    // sum; as in the native loop, from x 0 the first step gives x 12345 and adds 0.
    b.op(Op::mul, {Opnd::local(8), Opnd::c(1103515245), Opnd::local(8)});
    b.op(Op::add, {Opnd::local(8), Opnd::c(12345), Opnd::local(8)});
    b.op(Op::ushiftr, {Opnd::local(8), Opnd::c(16), Opnd::stack()});
    b.op(Op::add, {Opnd::local(4), Opnd::stack(), Opnd::local(4)});
    b.op(Op::add, {Opnd::local(0), Opnd::c(1), Opnd::local(0)});
    b.op(Op::jltu, {Opnd::local(0), Opnd::c(n), Opnd::to("loop")});
    return finishStory(b, result);
}

uint32_t arithNative(uint32_t n) {
    uint32_t x = 0, sum = 0;
    for (uint32_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        sum += x >> 16;
    }
    return sum;
}

// ---- Array traffic: fill an array, then sum it, several rounds ------------

constexpr uint32_t kArrayWords = 1024;

std::vector<uint8_t> arrayImage(uint32_t rounds, uint32_t &result) {
    ImageBuilder b;
    b.func("main", Locals::args(4));  // 0 i, 1 sum, 2 round, 3 value
    b.label("round");
    b.op(Op::copy, {Opnd::c(0), Opnd::local(0)});
    b.label("fill");
    b.op(Op::mul, {Opnd::local(0), Opnd::local(8), Opnd::local(12)});
    // astore indexes by words, so element i lands at arr + 4 * i, the same layout as the native
    // array.
    b.op(Op::astore, {Opnd::cAddr("arr"), Opnd::local(0), Opnd::local(12)});
    b.op(Op::add, {Opnd::local(0), Opnd::c(1), Opnd::local(0)});
    b.op(Op::jltu, {Opnd::local(0), Opnd::c(kArrayWords), Opnd::to("fill")});
    b.op(Op::copy, {Opnd::c(0), Opnd::local(0)});
    b.label("sum");
    b.op(Op::aload, {Opnd::cAddr("arr"), Opnd::local(0), Opnd::stack()});
    b.op(Op::add, {Opnd::local(4), Opnd::stack(), Opnd::local(4)});
    b.op(Op::add, {Opnd::local(0), Opnd::c(1), Opnd::local(0)});
    b.op(Op::jltu, {Opnd::local(0), Opnd::c(kArrayWords), Opnd::to("sum")});
    b.op(Op::add, {Opnd::local(8), Opnd::c(1), Opnd::local(8)});
    b.op(Op::jltu, {Opnd::local(8), Opnd::c(rounds), Opnd::to("round")});
    return finishStory(b, result, kArrayWords);
}

// Each round r adds r * (0 + 1 + ... + 1023) = r * 523776, so 3 rounds give 0 + 523776 + 1047552 =
// 1571328; larger counts wrap at 32 bits as the VM's sum does.
uint32_t arrayNative(uint32_t rounds) {
    static uint32_t arr[kArrayWords];
    uint32_t sum = 0;
    for (uint32_t r = 0; r < rounds; ++r) {
        for (uint32_t i = 0; i < kArrayWords; ++i) arr[i] = i * r;
        // The empty asm with a memory clobber forces the whole array to be stored before it is
        // summed, instead of the two loops being folded into a formula.
        asm volatile("" ::: "memory");
        for (uint32_t i = 0; i < kArrayWords; ++i) sum += arr[i];
    }
    return sum;
}

// ---- Branches: Collatz step counts for 1..n --------------------------------

std::vector<uint8_t> branchImage(uint32_t n, uint32_t &result) {
    ImageBuilder b;
    b.func("main", Locals::args(3));  // 0 start, 1 steps, 2 x
    b.op(Op::copy, {Opnd::c(1), Opnd::local(0)});
    b.label("next");
    b.op(Op::copy, {Opnd::local(0), Opnd::local(8)});
    b.label("step");
    // Counts one step per change of x until it reaches 1: start 3 goes 3, 10, 5, 16, 8, 4, 2, 1,
    // seven steps, and start 1 adds none.
    b.op(Op::jeq, {Opnd::local(8), Opnd::c(1), Opnd::to("done")});
    b.op(Op::add, {Opnd::local(4), Opnd::c(1), Opnd::local(4)});
    b.op(Op::bitand_, {Opnd::local(8), Opnd::c(1), Opnd::stack()});
    b.op(Op::jz, {Opnd::stack(), Opnd::to("even")});
    b.op(Op::mul, {Opnd::local(8), Opnd::c(3), Opnd::local(8)});
    b.op(Op::add, {Opnd::local(8), Opnd::c(1), Opnd::local(8)});
    b.op(Op::jump, {Opnd::to("step")});
    b.label("even");
    b.op(Op::ushiftr, {Opnd::local(8), Opnd::c(1), Opnd::local(8)});
    b.op(Op::jump, {Opnd::to("step")});
    b.label("done");
    b.op(Op::add, {Opnd::local(0), Opnd::c(1), Opnd::local(0)});
    b.op(Op::jleu, {Opnd::local(0), Opnd::c(n), Opnd::to("next")});
    return finishStory(b, result);
}

uint32_t branchNative(uint32_t n) {
    uint32_t steps = 0;
    for (uint32_t start = 1; start <= n; ++start) {
        for (uint32_t x = start; x != 1; ++steps) x = (x & 1) ? x * 3 + 1 : x >> 1;
    }
    return steps;
}

// ---- Calls: recursive Fibonacci ----------------------------------------------

std::vector<uint8_t> callImage(uint32_t n, uint32_t &result) {
    ImageBuilder b;
    b.func("main", Locals::args(2));
    b.op(Op::callfi, {Opnd::cAddr("fib"), Opnd::c(n), Opnd::local(4)});
    b.op(Op::copy, {Opnd::local(4), Opnd::ramAt("out")});
    b.op(Op::quit);
    b.func("fib", Locals::args(1));
    // Signed test: n below 2 returns n itself; otherwise fib(n - 1) and fib(n - 2) are left on the
    // stack and added, so the default size 30 gives 832040.
    b.op(Op::jlt, {Opnd::local(0), Opnd::c(2), Opnd::to("small")});
    b.op(Op::sub, {Opnd::local(0), Opnd::c(1), Opnd::stack()});
    b.op(Op::callfi, {Opnd::cAddr("fib"), Opnd::stack(), Opnd::stack()});
    b.op(Op::sub, {Opnd::local(0), Opnd::c(2), Opnd::stack()});
    b.op(Op::callfi, {Opnd::cAddr("fib"), Opnd::stack(), Opnd::stack()});
    b.op(Op::add, {Opnd::stack(), Opnd::stack(), Opnd::stack()});
    b.op(Op::return_, {Opnd::stack()});
    b.label("small");
    b.op(Op::return_, {Opnd::local(0)});
    b.startRam();
    b.label("out");
    b.word(0);
    result = b.address("out");
    return b.finish();
}

// A true double recursion, as the VM's is: without the attributes the
// compiler unrolls the recursion and turns the second call into a loop.
[[gnu::noipa, gnu::optimize("no-optimize-sibling-calls")]] uint32_t fib(uint32_t n) {
    return n < 2 ? n : fib(n - 1) + fib(n - 2);
}
uint32_t callNative(uint32_t n) { return fib(n); }

}  // namespace

const std::vector<Workload> &workloads() {
    static const std::vector<Workload> list = {
        {"arith", arithImage, arithNative, 20000000},
        {"array", arrayImage, arrayNative, 20000},
        {"branch", branchImage, branchNative, 300000},
        {"calls", callImage, callNative, 30},
    };
    // Built once, on the first call, with the four workloads above first; later calls return the
    // same list.
    static const std::vector<Workload> all = [] {
        std::vector<Workload> joined = list;
        for (const Workload &w : callAndStringWorkloads()) joined.push_back(w);
        return joined;
    }();
    return all;
}
