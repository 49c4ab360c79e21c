#include "tests/support/fakes/message_line_watch.h"

#include <cstring>

#include "glk/core/message.h"
#include "glk/core/prompt.h"
#include "glk/core/settings.h"
#include "glk/core/window_services.h"
#include "tests/support/fake_screen.h"

namespace {

message_line_watch_state sWatch;

constexpr char kErrorPrefix[] = "Glk library error: ";

// Where the last move went: the start of the message line (the line draws
// "  " or clears from there), the start of the prompt row, or where a
// prompt's text begins (a prompt first empties its row).
enum class place { elsewhere, message_start, prompt_row_start, prompt_start };
place sPlace = place::elsewhere;
bool sPromptRowEmptied = false;

// The prompt shown since the last key was read, if any.
bool sPromptShown = false;
prompt_seen sPrompt;

void record_message() {
    std::string text = message_line.length ? std::string(message_line.text, message_line.length) : "";
    if (text.rfind(kErrorPrefix, 0) == 0)
        sWatch.errors.push_back(text.substr(sizeof kErrorPrefix - 1));
    else
        sWatch.messages.push_back(text);
}

void watched_move(int32_t row, int32_t column) {
    fake_screen_driver.screen_move(row, column);
    if (library_settings.ml && column == 0 && row == message_row())
        sPlace = place::message_start;
    else if (column == 0 && row == prompt_row())
        sPlace = place::prompt_row_start;
    else if (sPromptRowEmptied && column == 1 && row == prompt_row())
        sPlace = place::prompt_start;
    else
        sPlace = place::elsewhere;
    sPromptRowEmptied = false;
}

// A reverse-video prompt turns reverse on between its move and its text,
// which leaves the place as it was (attributes are not watched).
void watched_put_string(const char *text) {
    if (sPlace == place::message_start && std::strcmp(text, "  ") == 0) record_message();
    if (sPlace == place::prompt_start) {
        sPromptShown = true;
        sPrompt = prompt_seen{};
        sPrompt.prompt = text;
    }
    sPlace = place::elsewhere;
    sPromptRowEmptied = false;
    fake_screen_driver.screen_put_string(text);
}

void watched_clear_to_eol() {
    if (sPlace == place::message_start) record_message();
    sPromptRowEmptied = (sPlace == place::message_start && message_line.length == 0) ||
                        sPlace == place::prompt_row_start;
    sPlace = place::elsewhere;
    fake_screen_driver.screen_clear_to_eol();
}

void watched_put_char(int32_t ch) {
    sPlace = place::elsewhere;
    sPromptRowEmptied = false;
    fake_screen_driver.screen_put_char(ch);
}

// Only the line prompt shows a cursor before it reads its first key.
void watched_draw_cursor() {
    if (sPromptShown) sPrompt.line = true;
    fake_screen_driver.screen_draw_cursor();
}

library_key_code watched_key_get() {
    if (sPromptShown) {
        sPromptShown = false;
        sWatch.prompts.push_back(sPrompt);
        // Answered here, the key never reaches the fake screen: its script
        // and its call log stay the test's own.
        if (sPrompt.line && sWatch.answer_line) return library_key_up;
        if (!sPrompt.line && sWatch.answer_key) return sWatch.answer_key(sPrompt);
    }
    return fake_screen_driver.key_get();
}

// A prompt just shown is answered by a player who reads it first: the
// scripted keys are for what comes after it, so none waits yet.
int32_t watched_key_available() {
    return sPromptShown ? 0 : fake_screen_driver.key_available();
}

// The line prompt's file selector: sees the whole answer offered and the
// room for it, and hands back the test's answer.
int32_t answering_selector(const char *, char *name, size_t size, const char *, int32_t) {
    if (sWatch.prompts.empty() || !sWatch.answer_line) return 0;
    prompt_seen &seen = sWatch.prompts.back();
    seen.offered = name;
    seen.capacity = int32_t(size) - 1;
    const prompt_answer answer = sWatch.answer_line(seen);
    const std::string text = answer.text.substr(0, size - 1);
    std::memcpy(name, text.c_str(), text.size() + 1);
    return answer.result;
}

screen_driver watched_driver() {
    screen_driver driver = fake_screen_driver;
    driver.screen_move = watched_move;
    driver.screen_put_string = watched_put_string;
    driver.screen_put_char = watched_put_char;
    driver.screen_clear_to_eol = watched_clear_to_eol;
    driver.screen_draw_cursor = watched_draw_cursor;
    driver.key_get = watched_key_get;
    driver.key_available = watched_key_available;
    return driver;
}

}  // namespace

message_line_watch_state &message_line_watch() { return sWatch; }

file_selector message_line_watch_selector() { return answering_selector; }

void message_line_watch_clear() {
    sWatch.messages.clear();
    sWatch.errors.clear();
    sWatch.prompts.clear();
    sPlace = place::elsewhere;
    sPromptRowEmptied = false;
    sPromptShown = false;
}

void message_line_watch_install() {
    static const screen_driver kWatched = watched_driver();
    screen_driver_install(&kWatched);
    // Line prompts take their selector from the window services: these are
    // the ones in place now, with the answering selector.  A program that
    // starts the window system afterwards hands it down through the setup
    // screens instead (message_line_watch_selector).
    static window_services services;
    services = *installed_window_services;
    services.file_select = answering_selector;
    window_services_install(&services);
    message_line_watch_clear();
}
