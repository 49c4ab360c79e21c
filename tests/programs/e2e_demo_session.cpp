/*
 * Plays a story in vell-classic inside a tmux pane and reads the result back from the pane's text.
 * launch writes a shell script into the pane's directory and types a short line to run it. start,
 * play and wait_for_next_prompt then poll the pane's rows until the status line or a bare ">"
 * prompt appears, pressing Space whenever the pager shows [MORE. last_reply cuts the latest answer
 * out of the rows. The free functions find the running program through /proc by its executable and
 * working directory and wait for it to end. StoryInTerminal turns these steps into gtest
 * assertions that print the screen on failure.
 */
#include "tests/programs/e2e_demo_session.h"

#include <dirent.h>
#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <thread>

namespace {

// Row 24 is the last row of the 25-row pane: the message line where the pager and file prompts
// appear. The story's text is looked for only above it.
constexpr int kMessageRow = 24;

bool has_pager_status(const std::vector<std::string> &rows) {
    // The size check keeps a pane with too few rows from being indexed past its end.
    return rows.size() > size_t(kMessageRow) && rows[kMessageRow].find("[MORE") != std::string::npos;
}

// The last row of the story's window with anything on it.
std::string last_text_row(const std::vector<std::string> &rows) {
    // The loop tests r > 1 and then decrements, so it visits rows 23 down to 1. Row 0, the status
    // line, is never taken as text.
    for (size_t r = std::min(rows.size(), size_t(kMessageRow)); r-- > 1;)
        if (rows[r].find_first_not_of(' ') != std::string::npos) return rows[r];
    return "";
}

// Single-quotes text for sh. Each embedded quote becomes '\'' (close, escaped quote, reopen), so
// it's becomes 'it'\''s'.
std::string quoted(const std::string &text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace

bool story_session::open() { return pane.start(); }

void story_session::launch(const std::string &program, const std::string &story,
                           const std::vector<std::string> &options) {
    // The run goes in a script so that the typed line stays short.
    std::ofstream run(pane.directory / "run.sh");
    // The stty -g settings saved before the run are compared after it, and the program's exit
    // status is echoed. quit_and_check_terminal looks for both lines.
    run << "unset GLKCFG GLKDIR\n"  // no settings but the defaults
        << "S=$(stty -g)\n"
        << "TERM=tmux-256color " << quoted(program);
    for (const std::string &o : options) run << ' ' << quoted(o);
    run << ' ' << quoted(story) << "\n"
        << "echo \"[status $?]\"\n"
        << "[ \"$(stty -g)\" = \"$S\" ] && echo TTY-SAME || echo TTY-CHANGED\n";
    run.close();
    // Cleared first, so that what an earlier run left on the shell's screen
    // cannot answer for this one.
    pane.type_line("clear; sh run.sh");
}

bool story_session::start(const std::string &program, const std::string &story,
                          const std::vector<std::string> &options) {
    launch(program, story, options);
    // Ready only when row 0 holds "Moves:" and the last text row is exactly ">". A launch that
    // fails or stalls times out and returns false.
    return pane.wait_until([](const std::vector<std::string> &rows) {
        return !rows.empty() && rows[0].find("Moves:") != std::string::npos &&
               last_text_row(rows) == ">";
    });
}

// Done when the screen has changed since the command was typed (its echo,
// then the reply) and the story asks again: an earlier turn still on the
// screen cannot pass for this one.
bool story_session::play(const std::string &command) {
    // The snapshot is taken before typing, so the first wait ends only once the echo or reply has
    // changed the screen.
    std::vector<std::string> before = pane.rows();
    pane.type_line(command);
    if (!pane.wait_until([&](const std::vector<std::string> &rows) { return rows != before; }))
        return false;
    return wait_for_next_prompt();
}

bool story_session::wait_for_next_prompt() {
    // Polls every 20 ms for up to 10 seconds. A pager [MORE is answered with Space and polling
    // goes on, so long replies page through to the prompt.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        std::vector<std::string> rows = pane.rows();
        if (has_pager_status(rows))
            pane.keys("Space");
        else if (last_text_row(rows) == ">")
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

void story_session::answer_prompt(const std::string &name) const {
    // Ctrl-U empties the line editor first, so the offered default name is not kept in front of
    // the typed one.
    pane.keys("C-u");
    pane.type_line(name);
}

// Each step waits for the one before and gives false at the first time-out. Success needs exit
// status 0, unchanged stty modes, and tmux's alternate screen switched off again.
bool story_session::quit_and_check_terminal() {
    pane.type_line("quit");
    if (!wait_for("Are you sure you want to quit?")) return false;
    pane.type_line("y");
    if (!wait_for("Hit any key to exit.")) return false;
    pane.keys("Space");
    if (!pane.wait_until([](const std::vector<std::string> &rows) {
            return shows(rows, "TTY-SAME") || shows(rows, "TTY-CHANGED");
        }))
        return false;
    std::vector<std::string> rows = pane.rows();
    return shows(rows, "[status 0]") && shows(rows, "TTY-SAME") &&
           pane.format("#{alternate_on}") == "0";
}

std::string story_session::last_reply() const {
    std::vector<std::string> rows = pane.rows();
    size_t end = std::min(rows.size(), size_t(kMessageRow));
    while (end > 1 && rows[end - 1] != ">") end--;
    // There is no prompt above row 1, so there is nothing to cut out.
    if (end <= 1) return "";
    size_t begin = end - 1;
    while (begin > 1 && rows[begin - 1].rfind(">", 0) != 0) begin--;
    std::string reply;
    for (size_t r = begin; r + 1 < end; r++) reply += rows[r] + "\n";
    return reply;
}

pid_t program_in(const std::filesystem::path &directory) {
    const std::filesystem::path program = std::filesystem::canonical(VELL_CLASSIC_PATH);
    const std::filesystem::path folder = std::filesystem::canonical(directory);
    // Returns 0 if /proc cannot be opened or no process matches; the first match wins.
    DIR *proc = opendir("/proc");
    if (!proc) return 0;
    pid_t found = 0;
    while (dirent *entry = readdir(proc)) {
        // Non-numeric entries such as "self" give 0 from atoi and are skipped.
        const pid_t pid = pid_t(std::atoi(entry->d_name));
        if (pid <= 0) continue;
        const std::string base = "/proc/" + std::string(entry->d_name);
        // The error codes swallow unreadable links, such as other users' processes. read_symlink
        // then gives an empty path, which never matches.
        std::error_code e1, e2;
        if (std::filesystem::read_symlink(base + "/exe", e1) == program &&
            std::filesystem::read_symlink(base + "/cwd", e2) == folder) {
            found = pid;
            break;
        }
    }
    closedir(proc);
    return found;
}

bool process_ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    // The name inside the parentheses may itself hold spaces or ")", so the last ")" marks its
    // end. The state letter sits two characters later. An unreadable stat file leaves text empty
    // and counts as ended.
    const size_t name_end = text.rfind(')');
    return name_end == std::string::npos || name_end + 2 >= text.size() || text[name_end + 2] == 'Z';
}

bool ends_within(pid_t pid, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    // Polls every 10 ms; false once the limit passes with the process still running.
    while (!process_ended(pid)) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

std::string demo_story_path() { return VELL_DEMO_STORY; }

std::vector<std::string> demo_walkthrough() {
    std::ifstream in(VELL_DEMO_WALKTHROUGH);
    std::vector<std::string> commands;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) commands.push_back(line);
    return commands;
}

void StoryInTerminal::SetUp() {
    // Skipping inside SetUp skips the test body too.
    if (!tmux_installed()) GTEST_SKIP() << "tmux is not installed";
    // A run that a signal ends must not leave a core file about; the limit
    // passes to the tmux server and the programs it starts.
    const rlimit no_core = {0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    ASSERT_TRUE(game.open());
}

void StoryInTerminal::start(const std::string &story) {
    ASSERT_TRUE(game.start(VELL_CLASSIC_PATH, story)) << game.screen();
}

void StoryInTerminal::play(const std::string &command) {
    ASSERT_TRUE(game.play(command)) << game.screen();
}

void StoryInTerminal::answer_file_prompt(const std::string &command, const std::string &prompt,
                                         const std::string &name) {
    // The command is typed raw rather than through play, because the story stops at a file prompt
    // on the message line instead of returning to ">".
    game.pane.type_line(command);
    ASSERT_TRUE(game.wait_for(prompt)) << game.screen();
    game.answer_prompt(name);
    ASSERT_TRUE(game.wait_for_next_prompt()) << game.screen();
}
