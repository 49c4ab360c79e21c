#include "glk/core/ending_signals.h"

#include <pthread.h>

#include <csignal>
#include <cstring>

#include "glk/core/event.h"

namespace {

void (*volatile sDisplayBack)() = nullptr;

void give_display_back() {
    void (*back)() = sDisplayBack;
    if (back) back();
}

// The first asks for the interrupt path; a second ends the process at once.
// The stdio flush is not async-signal-safe; the process ends right after
// it, and losing a player's transcript is worse.
void interrupt_on_signal(int signal_number) {
    if (!event_interrupt_pending()) {
        event_interrupt_request();
        return;
    }
    give_display_back();
    event_abnormal_end();
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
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

const int kInterruptSignals[] = {SIGHUP, SIGTERM, SIGINT, SIGQUIT};
// The signals that end the process: those sent from outside (kill, a
// timer, a limit) and those the program raises itself (a fault, an abort).
// Only the sent ones can be held while a library starts; a fault cannot
// wait.
const int kSentEndingSignals[] = {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGPOLL, SIGPWR};
const int kOwnEndingSignals[] = {SIGSYS, SIGSTKFLT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
const int kWriteSignals[] = {SIGPIPE, SIGXFSZ};

bool is_ours(const struct sigaction &action) {
    return action.sa_handler == interrupt_on_signal || action.sa_sigaction == end_on_signal ||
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

sigset_t sent_signals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal_number : kInterruptSignals) sigaddset(&set, signal_number);
    for (int signal_number : kSentEndingSignals) sigaddset(&set, signal_number);
    return set;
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
    struct sigaction interrupt = action_of(interrupt_on_signal, 0);
    for (int signal_number : kInterruptSignals)
        take_signal(signal_number, interrupt, signal_number == SIGHUP || signal_number == SIGTERM);

    struct sigaction ending;
    std::memset(&ending, 0, sizeof ending);
    ending.sa_sigaction = end_on_signal;
    ending.sa_flags = SA_SIGINFO;
    sigfillset(&ending.sa_mask);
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
