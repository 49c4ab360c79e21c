// vell-allegro end to end on a virtual X server: the demo in its Blorb form
// (pictures in a graphics window and in the text, a bell through ALSA's null
// device), typed commands, captures, the setup menu, the shell escape, the
// close button, the start-up failures, and keys that X11 delivers in forms of
// its own.  Each case is its own CTest entry on its own server
// (under_xvfb.sh).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "stories/demo_media.h"
#include "tests/programs/allegro/allegro_session.h"

namespace {

namespace dm = demo_media;
using x11_probe::image;
using x11_probe::rgb;

// The demo's scene lies below the one-row status line, in the built-in
// font's 8-pixel rows, at the left edge of the 640-pixel window.
constexpr int kSceneTop = 8;
const rgb kLamp = {dm::lamp[0], dm::lamp[1], dm::lamp[2]};
// Palette colours 1 and 7: the default background and foreground.
const rgb kBackground = {0, 0, 123};
const rgb kForeground = {198, 195, 198};

bool shows_scene(const image &shot) {
    for (int y = dm::lamp_top; y < dm::lamp_bottom; y++)
        for (int x = dm::lamp_left; x < dm::lamp_right; x++)
            if (!colors_near(shot.at(x, kSceneTop + y), kLamp)) return false;
    return true;
}

// The comet's head is drawn into the sky when the bell has ended.
bool comet_risen(const image &shot) {
    rgb head = shot.at(dm::comet_x + dm::comet_head_x, kSceneTop + dm::comet_y + dm::comet_head_y);
    return head.r > 220 && head.g > 220 && head.b > 200;
}

// Pixels in the text's foreground colour within a band of rows.
int foreground_pixels(const image &shot, int top, int bottom) {
    int count = 0;
    for (int y = top; y < bottom; y++)
        for (int x = 0; x < shot.width; x++) count += colors_near(shot.at(x, y), kForeground, 8);
    return count;
}

// Starts the demo and waits until its scene shows.
void start_demo(allegro_run &run, const std::vector<std::string> &environment = {}) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run (CTest does)";
    ASSERT_TRUE(run.start_window({VELL_DEMO_BLORB}, environment)) << run.report();
    ASSERT_TRUE(run.wait_for_screen(shows_scene)) << run.report();
}

// Answers the file-name prompt on the message line: its offer cleared first.
void answer_prompt(const allegro_run &run, const std::string &name) {
    run.key("ctrl+u");
    run.line(name);
}

// The lines of the key events story's log, as they are now.
std::vector<std::string> story_log(const allegro_run &run) {
    std::istringstream text(run.file_text("events.txt"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
}

// The log's LINE entries.
std::vector<std::string> lines_entered(const allegro_run &run) {
    std::vector<std::string> lines;
    for (const std::string &line : story_log(run))
        if (line.compare(0, 5, "LINE ") == 0) lines.push_back(line);
    return lines;
}

int log_count(const allegro_run &run, const std::string &entry) {
    int count = 0;
    for (const std::string &line : story_log(run)) count += line == entry;
    return count;
}

// Waits until the log holds `entry` `times` times.
bool wait_for_log(const allegro_run &run, const std::string &entry, int times = 1,
                  std::chrono::seconds limit = 60s) {
    return wait_until([&] { return log_count(run, entry) >= times; }, limit);
}

// Starts the key events story with `options` before it and `settings` as
// its glk.cfg, and waits until it reads its first line.
void start_key_events(allegro_run &run, const std::vector<std::string> &options = {},
                      const std::string &settings = "") {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run (CTest does)";
    if (!settings.empty()) std::ofstream(run.directory / "glk.cfg") << settings;
    std::vector<std::string> arguments = options;
    arguments.push_back(VELL_STORY_DIR "/key_events.ulx");
    ASSERT_TRUE(run.start_window(arguments)) << run.report();
    ASSERT_TRUE(wait_for_log(run, "READY")) << run.report();
}

bool same_pixels(const image &a, const image &b) {
    if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size()) return false;
    for (size_t i = 0; i < a.pixels.size(); i++)
        if (!colors_near(a.pixels[i], b.pixels[i], 0)) return false;
    return true;
}

// What the window shows once it has stayed the same for a second: the
// program has drawn what the keys so far asked for.
image settled_screen(const allegro_run &run) {
    image last;
    int same = 0;
    run.wait_for_screen([&](const image &now) {
        same = same_pixels(now, last) ? same + 1 : 0;
        last = now;
        return same >= 10;
    });
    return last;
}

// Holds `modifier` while `key_name` is pressed, until the window shows
// something other than what it settled on before.
bool held_key_shown(const allegro_run &run, const std::string &modifier, const std::string &key_name) {
    image before = settled_screen(run);
    return run.held_key(modifier, key_name, [&] {
        return run.wait_for_screen([&](const image &now) { return !same_pixels(now, before); }, 0s);
    });
}

TEST(AllegroEndToEnd, DemoOpensA640x480WindowAndPlaysTypedCommands) {
    allegro_run run;
    start_demo(run);
    EXPECT_EQ(run.window.title, "vell - vell-demo.gblorb");
    EXPECT_EQ(run.window.width, 640);
    EXPECT_EQ(run.window.height, 480);

    run.line("script on");
    answer_prompt(run, "trail");
    ASSERT_TRUE(play(run, "look under pot"));
    run.line("quit");
    run.line("y");
    // The exit prompt takes any key; the bell's sound is taken down after it.
    for (int tries = 0; tries < 30 && !run.wait_for_exit(2s); tries++) run.key("space");
    ASSERT_EQ(run.status, 0) << run.report();
    std::string transcript = run.file_text("trail");
    EXPECT_NE(transcript.find("look under pot"), std::string::npos) << transcript;
    EXPECT_NE(transcript.find("an iron key"), std::string::npos) << transcript;
}

TEST(AllegroEndToEnd, CaptureHoldsWhatTheWindowShowsWithThePictures) {
    allegro_run run;
    start_demo(run);
    // The bell rings through ALSA's null device; its end raises the comet.
    ASSERT_TRUE(run.wait_for_screen(comet_risen));

    const std::filesystem::path capture = run.directory / "scr00000.bmp";
    ASSERT_TRUE(run.alt_key("F2", [&] { return bmp_read(capture).pixels.size() == 640u * 480u; }));
    image shot = bmp_read(capture);
    image screen = run.screen();
    ASSERT_EQ(screen.pixels.size(), shot.pixels.size());

    EXPECT_TRUE(shows_scene(shot));
    EXPECT_TRUE(comet_risen(shot));
    EXPECT_TRUE(colors_near(shot.at(636, 404), kBackground));
    EXPECT_GT(foreground_pixels(shot, 96, 480), 500);   // the story's opening text

    // Every fourth pixel both ways agrees with the screen, except in the one
    // cell where the screen shows the cursor and the capture does not.
    int differing = 0;
    for (int y = 1; y < 480; y += 4)
        for (int x = 1; x < 640; x += 4) differing += !colors_near(shot.at(x, y), screen.at(x, y));
    EXPECT_LE(differing, 4);
}

TEST(AllegroEndToEnd, AltF1OpensTheSetupMenu) {
    allegro_run run;
    start_demo(run);
    // The menu takes the whole screen: the scene goes, and its rows of
    // settings show in the text colour where the sky was.
    auto scene_gone = [&] { return run.wait_for_screen([](const image &s) { return !shows_scene(s); }, 0s); };
    ASSERT_TRUE(run.alt_key("F1", scene_gone));
    ASSERT_TRUE(run.wait_for_screen([](const image &s) { return foreground_pixels(s, 32, 88) > 200; }));
    run.key("q");
    EXPECT_TRUE(run.wait_for_screen(shows_scene));
}

TEST(AllegroEndToEnd, CloseButtonEndsTheRunWithFilesClosed) {
    allegro_run run;
    start_demo(run);
    run.line("script on");
    answer_prompt(run, "trail");
    ASSERT_TRUE(play(run, "look under pot"));
    ASSERT_TRUE(x11_probe::request_close(run.window.id));
    ASSERT_TRUE(run.wait_for_exit());
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.file_text("trail").find("an iron key"), std::string::npos);
}

TEST(AllegroEndToEnd, ShellEscapeGivesTheWindowUpAndTakesItBack) {
    allegro_run run;
    const std::filesystem::path shell = run.directory / "shell.sh";
    {
        std::ofstream script(shell);
        script << "#!/bin/sh\ntouch shell-ran\n";
    }
    std::filesystem::permissions(shell, std::filesystem::perms::owner_all);
    start_demo(run, {"COMSPEC=" + shell.string()});
    // Sound is set up by now; it goes down and comes back with the window.
    ASSERT_TRUE(run.wait_for_screen(comet_risen));
    run.key("ctrl+z");
    ASSERT_TRUE(wait_until([&] { return std::filesystem::exists(run.directory / "shell-ran"); }));
    ASSERT_TRUE(run.wait_for_window());
    ASSERT_TRUE(run.wait_for_screen([](const image &s) { return shows_scene(s) && comet_risen(s); }));
    EXPECT_TRUE(play(run, "look under pot"));
    ASSERT_TRUE(x11_probe::request_close(run.window.id));
    ASSERT_TRUE(run.wait_for_exit());
    EXPECT_EQ(run.status, 0) << run.report();
}

// X11 gives Delete the character 127, with Ctrl as well; the program still
// takes them as Delete (330, bound here to kill_line) and Ctrl+Delete (467,
// which cuts the marked region, so that pasting brings it back twice).
TEST(AllegroEndToEnd, DeleteAndCtrlDeleteActAsTheirKeys) {
    allegro_run run;
    start_key_events(run, {}, "BINDKEY 330 kill_line\n");
    run.type("xyzzy");
    run.key("Home");
    run.key("Delete");
    run.line("plugh");
    ASSERT_TRUE(wait_until([&] { return lines_entered(run).size() == 1; }));
    EXPECT_EQ(lines_entered(run)[0], "LINE <plugh>");

    run.type("abc");
    run.key("Home");
    run.key("ctrl+q");
    run.key("End");
    ASSERT_TRUE(held_key_shown(run, "ctrl", "Delete"));
    run.key("ctrl+x");
    run.key("ctrl+x");
    run.key("Return");
    ASSERT_TRUE(wait_until([&] { return lines_entered(run).size() == 2; }));
    EXPECT_EQ(lines_entered(run)[1], "LINE <abcabc>");
}

// Shift+Tab comes without a character; it opens the link chooser, whose
// Enter follows the newest link.
TEST(AllegroEndToEnd, ShiftTabOpensTheLinkChooser) {
    allegro_run run;
    start_key_events(run);
    run.line("links");
    ASSERT_TRUE(wait_for_log(run, "LINKS"));
    ASSERT_TRUE(held_key_shown(run, "shift", "Tab"));
    run.key("Return");
    EXPECT_TRUE(wait_for_log(run, "LINK 7", 1, 20s)) << run.file_text("events.txt");
}

// Chords as a tool, a macro or a quick hand sends them: the modifier is
// released a moment after the key, long before the program reads it.  Each
// keeps its modifier every time.
TEST(AllegroEndToEnd, ChordsReleasedAtOnceKeepTheirModifiers) {
    constexpr int kRounds = 10;
    allegro_run run;
    start_key_events(run, {}, "BINDKEY 467 kill_line\n");
    for (int round = 1; round <= kRounds; round++) {
        run.type("xyzzy");
        run.key("Home");
        run.key("ctrl+Delete");
        run.line("look");
        ASSERT_TRUE(wait_until([&] { return int(lines_entered(run).size()) == round; }, 20s)) << round;
        EXPECT_EQ(lines_entered(run).back(), "LINE <look>") << round;
    }
    int links = 0;
    for (const char *chord : {"shift+Tab", "ctrl+Tab"})
        for (int round = 1; round <= kRounds; round++) {
            links += 1;
            run.line("links");
            ASSERT_TRUE(wait_for_log(run, "LINKS", links, 20s)) << run.file_text("events.txt");
            run.key(chord);
            run.key("Return");
            ASSERT_TRUE(wait_for_log(run, "LINK 7", links, 20s)) << chord << " round " << round;
        }
}

// A tool that types a text (a clipboard sent as keys, a macro) sends keys
// faster than the window takes them into a long line: every key waits its
// turn, Return included, and each line arrives whole.
TEST(AllegroEndToEnd, KeysTypedWithNoDelayAllArrive) {
    constexpr size_t kLineKeys = 2000;
    const char kTypable[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    allegro_run run;
    start_key_events(run);
    uint32_t seed = 12345;
    std::vector<std::string> typed(3);
    for (std::string &text : typed)
        for (size_t i = 0; i < kLineKeys; i++) {
            seed = seed * 1103515245u + 12345u;
            text += kTypable[(seed >> 16) % (sizeof kTypable - 1)];
        }
    for (const std::string &text : typed) {
        run.type(text, 0);
        run.key("Return");
    }
    ASSERT_TRUE(wait_until([&] { return lines_entered(run).size() >= typed.size(); }, 120s))
        << lines_entered(run).size() << " lines";
    const std::vector<std::string> lines = lines_entered(run);
    ASSERT_EQ(lines.size(), typed.size());
    for (size_t i = 0; i < typed.size(); i++) EXPECT_EQ(lines[i], "LINE <" + typed[i] + ">") << i;
}

// With Num Lock on the keypad's digits move the view over the virtual
// screen; each move is handled within the wait, and the timer goes on.
TEST(AllegroEndToEnd, TimerKeepsTickingAfterAKeypadDigit) {
    allegro_run run;
    start_key_events(run, {"-vresy", "960"});
    run.line("timer");
    ASSERT_TRUE(wait_for_log(run, "TICK", 2)) << run.report();
    run.key("Num_Lock");
    for (const char *digit : {"KP_2", "KP_8"}) {
        image before = settled_screen(run);
        run.key(digit);
        ASSERT_TRUE(run.wait_for_screen([&](const image &now) { return !same_pixels(now, before); })) << digit;
    }
    int ticks = log_count(run, "TICK");
    EXPECT_TRUE(wait_for_log(run, "TICK", ticks + 5, 20s)) << ticks << " ticks before the keypad 8";
    run.line("done");
    ASSERT_TRUE(wait_until([&] { return lines_entered(run).size() == 2; }));
    EXPECT_EQ(lines_entered(run)[1], "LINE <done>");
}

TEST(AllegroEndToEnd, StartUpFailuresPrintTheirMessages) {
    struct failure {
        std::vector<std::string> arguments;
        std::vector<std::string> environment;
        std::string output;
    };
    const std::string no_font = "[glk]: Cannot load font file.\n";
    const failure cases[] = {
        {{"-font", "1", VELL_DEMO_BLORB}, {"GLKFONT=missing.dat"}, no_font},
        {{"-fl"}, {"GLKFONT=missing.dat"}, no_font},
        // Without GLKFONT the font datafile beside the program is found.
        {{"-fl"}, {}, "3\n1  fixed 8x13\n2  fixed 9x15\n3  fixed 10x20\n"},
        {{"-vresx", "16385", VELL_DEMO_BLORB}, {},
         "[glk]: Could not create a video buffer in memory. (Resolution set 16385x480).\n"
         "Disable double-buffering or try a smaller virtual resolution.\n"},
    };
    for (const failure &c : cases) {
        allegro_run run;
        run.start(c.arguments, c.environment);
        ASSERT_TRUE(run.wait_for_exit()) << c.arguments[0];
        EXPECT_EQ(run.status, 1) << c.arguments[0];
        EXPECT_EQ(run.output(), c.output);
    }
}

}  // namespace
