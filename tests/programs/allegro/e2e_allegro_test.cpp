// vell-allegro end to end on a virtual X server: the demo in its Blorb form
// (pictures in a graphics window and in the text, a bell through ALSA's null
// device), typed commands, captures, the setup menu, the shell escape, the
// close button and the start-up failures.  Each case is its own CTest entry
// on its own server (under_xvfb.sh).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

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

// Types a command and waits until the story has taken it: the status line
// (score and moves) changes.
bool play(const allegro_run &run, const std::string &command) {
    image before;
    run.wait_for_screen([&](const image &now) {
        before = now;
        return true;
    });
    run.line(command);
    return run.wait_for_screen([&](const image &now) {
        for (int y = 0; y < kSceneTop; y++)
            for (int x = 0; x < now.width; x++)
                if (!colors_near(now.at(x, y), before.at(x, y), 0)) return true;
        return false;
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
