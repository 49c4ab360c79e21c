// vell-allegro's start-up and ways out, end to end on a virtual X server:
// Latin-1 in the window, the messages of a start without a display or with
// a damaged font file, and the signals, the file-size limit and the close
// button with a transcript open.  Each case is its own CTest entry on its
// own server (under_xvfb.sh).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/programs/allegro/allegro_session.h"

// After the test headers: Xlib's macros (None, Bool) would rename theirs.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

using x11_probe::image;
using x11_probe::rgb;

// The built-in font's cells are 8 x 8 pixels from the window's top left.
constexpr int kCell = 8;
const rgb kBackground = {0, 0, 123};

// The ink of one character cell, a bit per pixel.
uint64_t cell_ink(const image &shot, int column, int row) {
    uint64_t ink = 0;
    for (int y = 0; y < kCell; y++)
        for (int x = 0; x < kCell; x++)
            if (!colors_near(shot.at(column * kCell + x, row * kCell + y), kBackground))
                ink |= uint64_t(1) << (y * kCell + x);
    return ink;
}

void write_file(const std::filesystem::path &path, const std::string &contents) {
    std::ofstream out(path, std::ios::binary);
    out << contents;
}

bool file_stays_temporary(const allegro_run &run) {
    for (const auto &entry : std::filesystem::directory_iterator(run.directory))
        if (entry.path().filename().string().rfind(".vell-", 0) == 0) return true;
    return false;
}

// Starts the demo with a transcript "trail" open and a command's answer
// in it (still in the library's buffer).
void start_with_transcript(allegro_run &run) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run (CTest does)";
    ASSERT_TRUE(run.start_window({VELL_DEMO_BLORB})) << run.report();
    ASSERT_TRUE(play(run, "look")) << run.report();
    run.line("script on");
    run.key("ctrl+u");
    run.line("trail");
    ASSERT_TRUE(play(run, "look under pot")) << run.report();
}

// A keyboard with an é key, as a French or Spanish layout has: a spare
// key code given the keysym for good (xdotool's own remapping for one key
// races with the program reading the mapping).  The connection stays open
// for the rest of the test: an X server that loses its last client resets,
// and the reset takes the mapping back to the server's default.
bool keyboard_has_eacute() {
    static Display *display = XOpenDisplay(nullptr);
    if (!display) return false;
    int first = 0, last = 0, per_code = 0;
    XDisplayKeycodes(display, &first, &last);
    KeySym *map = XGetKeyboardMapping(display, KeyCode(first), last - first + 1, &per_code);
    bool done = XKeysymToKeycode(display, XK_eacute) != 0;
    for (int code = last; code >= first && !done; code--) {
        bool spare = true;
        for (int i = 0; i < per_code; i++) spare = spare && map[(code - first) * per_code + i] == NoSymbol;
        if (!spare) continue;
        KeySym symbols[2] = {XK_eacute, XK_Eacute};
        XChangeKeyboardMapping(display, code, 2, symbols, 1);
        done = true;
    }
    XFree(map);
    XSync(display, False);
    return done;
}

// The echo story: a typed é and e, then its links line ("Go [5]north or to
// the [7]café", links shown with their numbers).  Its answers "GOT 1 <é>"
// and "GOT 2 <e>" are rows 2 and 4; the links line is row 7.  The cells:
// what the first line held (row 2 column 7) and the one after it (">" when
// the line held a character), the typed "e" (row 4 column 7) and the end
// of "café" (row 7 column 28).
struct latin_cells {
    uint64_t typed, after_typed, plain_e, story_e;
};

void echo_latin(const std::vector<std::string> &arguments, const std::vector<std::string> &environment,
                latin_cells *cells) {
    allegro_run run;
    std::vector<std::string> with_story = arguments;
    with_story.push_back(VELL_STORY_DIR "/input_echo.ulx");
    ASSERT_TRUE(run.start_window(with_story, environment)) << run.report();
    // The story's prompt (">" on the second row) says it reads a line.
    ASSERT_TRUE(run.wait_for_screen([](const image &shot) { return cell_ink(shot, 0, 1) != 0; })) << run.report();
    run.key("eacute");
    run.key("Return");
    run.line("e");
    run.line("links");
    // The links line is the last the story prints before it waits.
    ASSERT_TRUE(run.wait_for_screen([&](const image &shot) { return cell_ink(shot, 28, 7) != 0; })) << run.report();
    std::this_thread::sleep_for(1s);
    image shot = run.screen();
    ASSERT_EQ(shot.width, run.window.width);
    *cells = {cell_ink(shot, 7, 2), cell_ink(shot, 8, 2), cell_ink(shot, 7, 4), cell_ink(shot, 28, 7)};
}

TEST(AllegroStartEndToEnd, LatinOneShowsAsItIsUnlessTurnedOff) {
    ASSERT_TRUE(keyboard_has_eacute());
    allegro_run settings_home;
    write_file(settings_home.directory / "off.cfg", "LATIN1 OFF\n");
    const struct {
        const char *what;
        std::vector<std::string> arguments, environment;
        bool latin;
    } cases[] = {
        {"the window's default", {}, {}, true},
        {"-latin no", {"-latin", "no"}, {}, false},
        {"LATIN1 OFF in the settings file", {}, {"GLKCFG=" + (settings_home.directory / "off.cfg").string()}, false},
    };
    for (const auto &c : cases) {
        latin_cells cells{};
        echo_latin(c.arguments, c.environment, &cells);
        if (HasFatalFailure()) return;
        if (c.latin) {
            // The typed é reached the story and came back as itself, and the
            // story's é is the same glyph: not the plain e.
            EXPECT_NE(cells.after_typed, 0u) << c.what;
            EXPECT_NE(cells.typed, cells.plain_e) << c.what;
            EXPECT_EQ(cells.story_e, cells.typed) << c.what;
        } else {
            // The é could not be typed (the line came back empty, so nothing
            // follows its ">"), and the story's é shows as a plain e.
            EXPECT_EQ(cells.after_typed, 0u) << c.what;
            EXPECT_EQ(cells.story_e, cells.plain_e) << c.what;
        }
    }
    // The usage text gives the default in effect.
    allegro_run usage;
    usage.start({"-help"});
    ASSERT_TRUE(usage.wait_for_exit());
    EXPECT_NE(usage.output().find("  -latin BOOL: assume latin1 codepage (default: 'yes')\n"), std::string::npos)
        << usage.output();
}

TEST(AllegroStartEndToEnd, StartsThatCannotGoOnSayWhy) {
    // Two objects: the count text and a font whose one range runs from "~"
    // back to the blank (the graphics library's loader frees twice on it).
    const char reversed_range[] =
        "slh.ALL.\0\0\0\x02"
        "DATA\0\0\0\x02\0\0\0\x02" "1\n"
        "FONT\0\0\0\x0D\0\0\0\x0D" "\0\0\0\x01\x08\0\0\0\x7E\0\0\0\x20";
    const std::string damaged_font(reversed_range, sizeof reversed_range - 1);
    const struct {
        const char *what;
        std::vector<std::string> arguments, environment;
        bool hostile_font;   // a damaged font.dat in the story's folder
        std::string output;
    } cases[] = {
        {"DISPLAY empty", {VELL_DEMO_BLORB}, {"DISPLAY="}, false,
         "[glk]: Cannot open a display: DISPLAY is not set.\n"},
        {"DISPLAY unreachable", {VELL_DEMO_BLORB}, {"DISPLAY=:7613"}, false,
         "[glk]: Cannot open the display \":7613\" named by DISPLAY.\n"},
        {"-fl without a display", {"-fl"}, {"DISPLAY="}, false, "3\n1  fixed 8x13\n2  fixed 9x15\n3  fixed 10x20\n"},
        {"-font 1 with a damaged font.dat", {"-font", "1", VELL_DEMO_BLORB}, {}, true,
         "[glk]: Cannot load font file.\n"},
        {"-fl with a damaged font.dat", {"-fl"}, {}, true, "[glk]: Cannot load font file.\n"},
    };
    for (const auto &c : cases) {
        allegro_run run;
        if (c.hostile_font) write_file(run.directory / "font.dat", damaged_font);
        run.start(c.arguments, c.environment);
        ASSERT_TRUE(run.wait_for_exit()) << c.what;
        EXPECT_EQ(run.status, 1) << c.what << "\n" << run.report();
        EXPECT_EQ(run.output(), c.output) << c.what;
    }
}

// A signal sent to the program with a transcript open, or (signal 0) a
// save under a file-size limit smaller than the saved game; and what
// follows.
enum class outcome {
    interrupt_path,   // the run ends through its interrupt path: status 0
    signal_ends,      // the process ends with the signal
    run_goes_on,      // the program goes on (then its window is closed)
};

struct ending_case {
    const char *name;
    int signal_number;
    outcome then;
};

class AllegroSignals : public ::testing::TestWithParam<ending_case> {};

TEST_P(AllegroSignals, TheTranscriptReachesTheDiskAndNoTemporaryFileStays) {
    const ending_case &c = GetParam();
    allegro_run run;
    if (c.signal_number == 0) {
        // The limit is the program's from its start (as `ulimit -f` sets it).
        struct rlimit kept, limited;
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &kept), 0);
        limited = kept;
        limited.rlim_cur = 512;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
        start_with_transcript(run);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &kept), 0);
    } else {
        start_with_transcript(run);
    }
    if (HasFatalFailure()) return;

    if (c.signal_number == 0) {
        run.line("save");
        run.key("ctrl+u");
        run.line("game");
        ASSERT_TRUE(play(run, "look under pot")) << run.report();
    } else {
        ASSERT_EQ(kill(run.pid, c.signal_number), 0);
    }
    if (c.then == outcome::run_goes_on) {
        // The program still answers.
        EXPECT_FALSE(run.wait_for_exit(2s)) << run.report();
        EXPECT_TRUE(play(run, "look")) << run.report();
        ASSERT_TRUE(x11_probe::request_close(run.window.id));
    }
    ASSERT_TRUE(run.wait_for_exit()) << run.report();
    EXPECT_EQ(run.status, c.then == outcome::signal_ends ? 128 + c.signal_number : 0) << run.report();
    EXPECT_NE(run.file_text("trail").find("an iron key"), std::string::npos) << run.file_text("trail").size();
    EXPECT_FALSE(file_stays_temporary(run));
    if (c.signal_number == 0) {
        EXPECT_FALSE(std::filesystem::exists(run.directory / "game"));
        EXPECT_NE(run.file_text("trail").find("Save failed."), std::string::npos) << run.file_text("trail");
    }
}

const ending_case kEndingCases[] = {
    {"SIGTERM", SIGTERM, outcome::interrupt_path},
    {"SIGUSR1", SIGUSR1, outcome::signal_ends},
    {"SIGALRM", SIGALRM, outcome::signal_ends},
    {"SIGXCPU", SIGXCPU, outcome::signal_ends},
    {"SIGPIPE", SIGPIPE, outcome::run_goes_on},
    {"SIGXFSZ", SIGXFSZ, outcome::run_goes_on},
    {"SaveUnderAFileSizeLimit", 0, outcome::run_goes_on},
};

INSTANTIATE_TEST_SUITE_P(Ways, AllegroSignals, ::testing::ValuesIn(kEndingCases),
                         [](const ::testing::TestParamInfo<ending_case> &info) { return info.param.name; });

// A termination sent at any moment of the start, the window not yet open
// or opening: the run ends through its interrupt path as it would a moment
// later, never through the graphics library's own handler (an abort and a
// core file).  A signal that lands before the program's first instruction
// (while the system loads it) ends it as the signal does by default.
TEST(AllegroStartEndToEnd, ATerminationDuringTheStartEndsTheRunAsOneLater) {
    for (int milliseconds = 0; milliseconds < 500; milliseconds += 25) {
        allegro_run run;
        run.start({VELL_STORY_DIR "/key_events.ulx"});
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        ASSERT_EQ(kill(run.pid, SIGTERM), 0);
        ASSERT_TRUE(run.wait_for_exit(30s)) << milliseconds << " ms";
        EXPECT_TRUE(run.status == 0 || run.status == 128 + SIGTERM) << milliseconds << " ms\n" << run.report();
        EXPECT_EQ(run.report().find("Shutting down"), std::string::npos) << run.report();
    }
}

// One way out of a story that never comes back to a wait.
enum class busy_way { close_when_seen_busy, close_at_once, termination };

struct busy_case {
    const char *name;
    busy_way way;
};

class AllegroBusyStory : public ::testing::TestWithParam<busy_case> {};

// The close button, however soon after the story's last wait it is
// pressed, or one termination signal ends the story within seconds with its
// line on disk.
TEST_P(AllegroBusyStory, OneWayOutEndsItWithTheLineOnDisk) {
    const busy_way way = GetParam().way;
    allegro_run run;
    ASSERT_TRUE(run.start_window({VELL_STORY_DIR "/busy.ulx"})) << run.report();
    // The story counts from the key on; row 1 then says so.
    run.key("x");
    ASSERT_TRUE(run.wait_for_screen([](const image &shot) { return cell_ink(shot, 0, 1) != 0; })) << run.report();
    // Long enough for the program to count as busy, not as one that has
    // just waited.
    if (way == busy_way::close_when_seen_busy) std::this_thread::sleep_for(2s);
    if (way == busy_way::termination)
        ASSERT_EQ(kill(run.pid, SIGTERM), 0);
    else
        ASSERT_TRUE(x11_probe::request_close(run.window.id));
    ASSERT_TRUE(run.wait_for_exit(3s)) << "the busy story still runs";
    EXPECT_EQ(run.status, 128 + SIGTERM) << run.report();
    EXPECT_EQ(run.file_text("busy.txt"), "BUSY LINE\n");
}

const busy_case kBusyCases[] = {
    {"CloseButtonWhenSeenBusy", busy_way::close_when_seen_busy},
    {"CloseButtonAtOnce", busy_way::close_at_once},
    {"BusySIGTERM", busy_way::termination},
};

INSTANTIATE_TEST_SUITE_P(Ways, AllegroBusyStory, ::testing::ValuesIn(kBusyCases),
                         [](const ::testing::TestParamInfo<busy_case> &info) { return info.param.name; });

}  // namespace
