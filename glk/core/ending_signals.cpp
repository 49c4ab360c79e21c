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

bool is_late_signal(const siginfo_t *info) {
    return info && info->si_code == SI_TIMER && info->si_value.sival_int == kLateSignalMark;
}

// Ends the process at once, files flushed and the display given back.  The
// stdio flush is not async-signal-safe; the process ends right after it,
// and losing a player's transcript is worse.
void end_at_once(int signal_number) {
    give_display_back();
    event_abnormal_end();
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

// The first asks for the interrupt path and starts the late timer; a
// second ends the process at once.  When the timer's signal comes, a
// program that has begun its exit, or waits for a program it started,
// comes to the request by itself; any other is stuck and ends at once.
void interrupt_on_signal(int signal_number, siginfo_t *info, void *) {
    if (is_late_signal(info)) {
        if (!event_request_in_hand()) end_at_once(signal_number);
        return;
    }
    if (!event_interrupt_pending()) {
        event_interrupt_request();
        start_late_timer(signal_number);
        return;
    }
    end_at_once(signal_number);
}

struct sigaction sPreviousActions[_NSIG];

bool is_fault(int signal_number) {
    return signal_number == SIGSEGV || signal_number == SIGBUS || signal_number == SIGFPE ||
           signal_number == SIGILL;
}

// Ends the process as the signal would have, after the display and the
// files.
void end_on_signal(int signal_number, siginfo_t *info, void *) {
    give_display_back();
    event_abnormal_end();
    sigaction(signal_number, &sPreviousActions[signal_number], nullptr);
    // A fault comes back by itself when the instruction runs again, to the
    // handler that was there before (a sanitizer's, or the default).
    if (is_fault(signal_number) && info && info->si_code > 0) return;
    std::raise(signal_number);
}

void write_refused(int) {}

// The signals that end the process: those sent from outside (kill, a
// timer, a limit) and those the program raises itself (a fault, an abort).
// Only the sent ones can be held while a library starts; a fault cannot
// wait.
const int kSentEndingSignals[] = {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGPOLL, SIGPWR};
const int kOwnEndingSignals[] = {SIGSYS, SIGSTKFLT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
const int kWriteSignals[] = {SIGPIPE, SIGXFSZ};

bool is_ours(const struct sigaction &action) {
    return action.sa_sigaction == interrupt_on_signal || action.sa_sigaction == end_on_signal ||
           action.sa_handler == write_refused;
}

// Installs the action unless the signal is ignored, keeping what was there
// for the ending signals to go back to.
void take_signal(int signal_number, const struct sigaction &action, bool even_if_ignored) {
    struct sigaction previous;
    if (sigaction(signal_number, nullptr, &previous) != 0 || is_ours(previous)) return;
    if (!even_if_ignored && previous.sa_handler == SIG_IGN && !(previous.sa_flags & SA_SIGINFO)) return;
    sPreviousActions[signal_number] = previous;
    sigaction(signal_number, &action, nullptr);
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
    // While one of them is handled the others wait, so that two never end
    // the process at once.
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
