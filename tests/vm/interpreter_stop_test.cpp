// Stopping a run from outside, as an ending signal does: at any moment the
// story stops between two operations, a call under way finishes first, and
// a request made before the run stops it at its first operation.
#include <gtest/gtest.h>

#include <pthread.h>

#include <chrono>
#include <csignal>
#include <random>
#include <string>
#include <thread>

#include "tests/support/linked_vm_host.h"
#include "tests/vm/vmcore_harness.h"
#include "vm/interpreter.h"
#include "vm/memory.h"

namespace {

int gStops = 0;
void count_stop() { gStops++; }

// The stop's handler counts; without the program's, which ends the
// process, the run then ends as quit ends it.
class InterpreterStop : public ::testing::Test {
protected:
    void SetUp() override {
        gStops = 0;
        setInterpreterStopHandler(count_stop);
    }
    void TearDown() override {
        setInterpreterStopHandler(nullptr);
        linked_vm_host = kLinkedHost;
    }
    const GlkHost kLinkedHost = linked_vm_host;
};

// main writes 7 to "out" after `before`, then quits; RAM holds "out" and
// "count".
ImageBuilder story(void (*before)(ImageBuilder &)) {
    ImageBuilder b;
    b.func("main", Locals::args(0));
    before(b);
    b.op(Op::copy, {Opnd::c(7), Opnd::ramAt("out")});
    b.op(Op::quit);
    b.startRam();
    b.label("out");
    b.word(0xDEADBEEF);
    b.label("count");
    b.word(0);
    return b;
}

void count_for_ever(ImageBuilder &b) {
    b.label("loop");
    b.op(Op::add, {Opnd::ramAt("count"), Opnd::c(1), Opnd::ramAt("count")});
    b.op(Op::jump, {Opnd::to("loop")});
}

void stop_on_signal(int) { requestInterpreterStop(); }

// A signal to `thread` after `delay`, from a thread that holds it back.
void signal_after(pthread_t thread, std::chrono::microseconds delay) {
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGUSR2);
    pthread_sigmask(SIG_BLOCK, &held, nullptr);
    std::this_thread::sleep_for(delay);
    pthread_kill(thread, SIGUSR2);
}

TEST_F(InterpreterStop, ASignalAtAnyMomentStopsALoopThatNeverEnds) {
    struct sigaction action {};
    action.sa_handler = stop_on_signal;
    sigemptyset(&action.sa_mask);
    struct sigaction kept;
    ASSERT_EQ(sigaction(SIGUSR2, &action, &kept), 0);
    const ImageBuilder b = story(count_for_ever);
    std::mt19937 random(41);
    std::uniform_int_distribution<int> delay_us(0, 3000);
    for (int run = 0; run < 40; run++) {
        gStops = 0;
        std::thread sender(signal_after, pthread_self(), std::chrono::microseconds(delay_us(random)));
        const std::vector<uint32_t> words = runAndRead(b, {"out", "count"});
        sender.join();
        EXPECT_EQ(gStops, 1) << "run " << run;
        EXPECT_EQ(words[0], 0xDEADBEEFu) << "run " << run;
    }
    sigaction(SIGUSR2, &kept, nullptr);
}

// A character printed through the host, whose call asks for the stop on
// its way, as a signal during a library call would.
std::string gPrinted;
void print_and_stop(unsigned char ch) {
    requestInterpreterStop();
    gPrinted += char(ch);
}

TEST_F(InterpreterStop, ACallUnderWayFinishesAndNoOperationFollowsIt) {
    gPrinted.clear();
    linked_vm_host.putChar = print_and_stop;
    const ImageBuilder b = story([](ImageBuilder &s) {
        s.op(Op::setiosys, {Opnd::c(2), Opnd::c(0)});
        s.op(Op::streamchar, {Opnd::c('A')});
    });
    const std::vector<uint32_t> words = runAndRead(b, {"out"});
    EXPECT_EQ(gPrinted, "A");
    EXPECT_EQ(gStops, 1);
    EXPECT_EQ(words[0], 0xDEADBEEFu);
}

// A request made before the run (a signal during the start) stops it at its
// first operation; the run after that is whole again.
TEST_F(InterpreterStop, ARequestBeforeTheRunStopsItFirstAndOnlyIt) {
    const ImageBuilder b = story([](ImageBuilder &) {});
    requestInterpreterStop();
    EXPECT_EQ(runAndRead(b, {"out"})[0], 0xDEADBEEFu);
    EXPECT_EQ(gStops, 1);
    EXPECT_EQ(runAndRead(b, {"out"})[0], 7u);
    EXPECT_EQ(gStops, 1);
}

}  // namespace
