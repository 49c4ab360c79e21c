#include "glk/core/ending_signals.h"

#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include "glk/core/event.h"

namespace {

void (*volatile sDisplayBack)() = nullptr;

void give_display_back() {
    void (*back)() = sDisplayBack;
    if (back) back();
}

const int kInterruptSignals[] = {SIGHUP, SIGTERM, SIGINT, SIGQUIT};
constexpr int kInterruptSignalCount = sizeof kInterruptSignals / sizeof kInterruptSignals[0];

template <size_t N>
bool listed(const int (&list)[N], int signal_number) {
    for (int s : list)
        if (s == signal_number) return true;
    return false;
}

// A story that computes without ever waiting never reaches the interrupt
// path, so the first signal also starts a one-shot timer that sends the
// same signal again, a second later, to the thread that runs the story.
// One timer per signal, made before any is needed: making one is not
// allowed in a handler, starting one is.  The value tells the timer's
// signal from one sent by someone else.
constexpr int kLateSignalMark = 0x76656c6c;
constexpr time_t kLateSignalSeconds = 1;
timer_t sLateTimers[kInterruptSignalCount];
bool sLateTimersMade[kInterruptSignalCount];

void make_late_timers() {
    for (int i = 0; i < kInterruptSignalCount; i++) {
        if (sLateTimersMade[i]) continue;
        struct sigevent to_program;
        std::memset(&to_program, 0, sizeof to_program);
        to_program.sigev_notify = SIGEV_THREAD_ID;
        to_program.sigev_signo = kInterruptSignals[i];
        to_program.sigev_value.sival_int = kLateSignalMark;
        to_program._sigev_un._tid = gettid();  // the thread that will run the story
        sLateTimersMade[i] = timer_create(CLOCK_MONOTONIC, &to_program, &sLateTimers[i]) == 0;
    }
}

void start_late_timer(int signal_number) {
    for (int i = 0; i < kInterruptSignalCount; i++) {
        if (kInterruptSignals[i] != signal_number || !sLateTimersMade[i]) continue;
        struct itimerspec once;
        std::memset(&once, 0, sizeof once);
        once.it_value.tv_sec = kLateSignalSeconds;
        timer_settime(sLateTimers[i], 0, &once, nullptr);
    }
}

// The timer's signal, or one this process queued as such (the close
// button); another process cannot pass for either.
bool is_late_signal(const siginfo_t *info) {
    if (!info || info->si_value.sival_int != kLateSignalMark) return false;
    return info->si_code == SI_TIMER || (info->si_code == SI_QUEUE && info->si_pid == getpid());
}

// The details the signal brought, or null when its action was made without
// them (a library that put the handler back with only its function):
// then the kernel filled in nothing, and what the pointer shows is stale.
const siginfo_t *details_brought(int signal_number, const siginfo_t *info) {
    struct sigaction now;
    if (sigaction(signal_number, nullptr, &now) != 0 || !(now.sa_flags & SA_SIGINFO)) return nullptr;
    return info;
}

// The first asks for the interrupt path and starts the late timer; a
// second asks for the end at once and gives up a saved game still being
// written.  When the late one comes, a program that has begun its exit, or
// waits for a program it started, comes to the request by itself; any
// other is stuck and is asked to end at once, a save under way finished
// first.
void interrupt_on_signal(int signal_number, siginfo_t *received, void *) {
    const siginfo_t *info = details_brought(signal_number, received);
    if (is_late_signal(info)) {
        if (!event_request_in_hand()) event_end_request(signal_number, false);
        return;
    }
    if (!event_interrupt_pending()) {
        event_interrupt_request();
        start_late_timer(signal_number);
        return;
    }
    event_end_request(signal_number, true);
}

// The signals that end the process: those sent from outside (kill, a
// timer, a limit) and those the program raises itself (a fault, an abort).
// Only the sent ones can be held while a library starts; a fault cannot
// wait.
const int kSentEndingSignals[] = {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGPOLL, SIGPWR};
const int kOwnEndingSignals[] = {SIGSYS, SIGSTKFLT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
const int kWriteSignals[] = {SIGPIPE, SIGXFSZ};

// What was there when the program first installed its handlers, to end
// the process with as it would have ended; and whether the signal was
// taken then or left alone (ignored).
struct sigaction sStartActions[_NSIG];
bool sSettled[_NSIG];
bool sTaken[_NSIG];

// An own signal that was sent (kill, sigqueue) rather than raised by a
// faulting instruction can wait like any sent one; an abort cannot, as it
// ends the process by itself once the handler returns.
bool can_wait(int signal_number, const siginfo_t *info) {
    if (!listed(kOwnEndingSignals, signal_number)) return true;
    return signal_number != SIGABRT && info && info->si_code <= 0;
}

// A sent one asks for the end at once (a second also gives up a save under
// way).  A fault ends the process as the signal would have, after the
// display: the code it stopped may be inside a file's buffer or the memory
// allocator, so nothing of that is touched.
void end_on_signal(int signal_number, siginfo_t *received, void *) {
    const siginfo_t *info = details_brought(signal_number, received);
    if (can_wait(signal_number, info)) {
        event_end_request(signal_number, event_end_signal() != 0);
        return;
    }
    give_display_back();
    sigaction(signal_number, &sStartActions[signal_number], nullptr);
    // A fault comes back by itself when the instruction runs again, to the
    // handler that was there before (a sanitizer's, or the default).
    if (info && info->si_code > 0) return;
    std::raise(signal_number);
}

void write_refused(int) {}

bool same_mask(const sigset_t &a, const sigset_t &b) {
    for (int signal_number = 1; signal_number < _NSIG; signal_number++)
        if (sigismember(&a, signal_number) != sigismember(&b, signal_number)) return false;
    return true;
}

// Whether two actions act alike: the same handler, taking its details or
// not, restarting calls or not, with the same signals held.
bool same_action(const struct sigaction &a, const struct sigaction &b) {
    constexpr int kMeaningfulFlags = SA_SIGINFO | SA_RESTART | SA_NODEFER | SA_RESETHAND | SA_ONSTACK;
    return a.sa_sigaction == b.sa_sigaction && (a.sa_flags & kMeaningfulFlags) == (b.sa_flags & kMeaningfulFlags) &&
           same_mask(a.sa_mask, b.sa_mask);
}

bool is_ignored(const struct sigaction &action) {
    return action.sa_handler == SIG_IGN && !(action.sa_flags & SA_SIGINFO);
}

// The first time, keeps what the process started with and decides whether
// to take the signal; every time, makes the action the one decided on, so
// that what a library left in its place goes.
void take_signal(int signal_number, const struct sigaction &action, bool even_if_ignored) {
    struct sigaction now;
    if (sigaction(signal_number, nullptr, &now) != 0) return;
    if (!sSettled[signal_number]) {
        sSettled[signal_number] = true;
        sStartActions[signal_number] = now;
        sTaken[signal_number] = even_if_ignored || !is_ignored(now);
    }
    const struct sigaction &wanted = sTaken[signal_number] ? action : sStartActions[signal_number];
    if (!same_action(now, wanted)) sigaction(signal_number, &wanted, nullptr);
}

sigset_t interrupt_signals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal_number : kInterruptSignals) sigaddset(&set, signal_number);
    return set;
}

sigset_t sent_signals() {
    sigset_t set = interrupt_signals();
    for (int signal_number : kSentEndingSignals) sigaddset(&set, signal_number);
    return set;
}

// An action that takes the signal's details, with `held` waiting while it
// runs.
struct sigaction detailed_action(void (*handler)(int, siginfo_t *, void *), const sigset_t &held) {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_sigaction = handler;
    action.sa_flags = SA_SIGINFO;
    action.sa_mask = held;
    return action;
}

struct sigaction action_of(void (*handler)(int), int flags) {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    return action;
}

}  // namespace

void ending_signals_install(void (*display_back)()) {
    sDisplayBack = display_back;
    make_late_timers();
    // While one of them is handled the others wait, so that two handlers
    // never both record a first signal.
    const struct sigaction interrupt = detailed_action(interrupt_on_signal, interrupt_signals());
    for (int signal_number : kInterruptSignals)
        take_signal(signal_number, interrupt, signal_number == SIGHUP || signal_number == SIGTERM);

    sigset_t every_signal;
    sigfillset(&every_signal);
    const struct sigaction ending = detailed_action(end_on_signal, every_signal);
    for (int signal_number : kSentEndingSignals) take_signal(signal_number, ending, false);
    for (int signal_number : kOwnEndingSignals) take_signal(signal_number, ending, false);
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; signal_number++)
        take_signal(signal_number, ending, false);

    struct sigaction refused = action_of(write_refused, SA_RESTART);
    for (int signal_number : kWriteSignals) take_signal(signal_number, refused, false);
}

void ending_signals_hold() {
    const sigset_t set = sent_signals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void ending_signals_release() {
    const sigset_t set = sent_signals();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void ending_signals_send_late(pthread_t thread, int signal_number) {
    union sigval mark;
    mark.sival_int = kLateSignalMark;
    pthread_sigqueue(thread, signal_number, mark);
}

void ending_signals_end_process(int signal_number) {
    if (signal_number > 0 && signal_number < _NSIG) {
        // The interrupt signals end the process by default even where the
        // program started with them ignored (nohup): it was asked to end.
        struct sigaction end = sStartActions[signal_number];
        if (listed(kInterruptSignals, signal_number) || !sSettled[signal_number]) end = action_of(SIG_DFL, 0);
        sigaction(signal_number, &end, nullptr);
        sigset_t just;
        sigemptyset(&just);
        sigaddset(&just, signal_number);
        pthread_sigmask(SIG_UNBLOCK, &just, nullptr);
        std::raise(signal_number);
        // The start's action let the process go on (a handler that returns).
        std::signal(signal_number, SIG_DFL);
        std::raise(signal_number);
    }
    _exit(128 + signal_number);
}
