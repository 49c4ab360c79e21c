/*
 * Records every message-line prompt in gPrompts and answers it from a script: line prompts get the
 * next entry of gPromptAnswers, and key prompts get Escape. input_fakes_reset installs those
 * answerers and empties the editor's shared state (mark, cut buffer, macro slots, modes,
 * bindings). InputTest::SetUp runs it after the window fakes reset, so every input test starts
 * from the same state. The InputTest helpers open one focused text buffer, feed it keys through
 * key_dispatch, and read the typed line, the cursor and the scrollback back out of the buffer's
 * text.
 */
#include "tests/glk/windows/input_fakes.h"

#include "glk/core/stream_record.h"

std::vector<std::string> gPrompts;
std::deque<std::string> gPromptAnswers;

std::vector<std::string> notices() {
    std::vector<std::string> shown;
    // The empty lines left between messages are skipped, so only real text is returned.
    for (const std::string &message : gMessages)
        if (!message.empty()) shown.push_back(message);
    return shown;
}

namespace {

// A line prompt: recorded, and answered with the next scripted text (an
// empty answer when none is left).
prompt_answer answer_line(const prompt_seen &seen) {
    gPrompts.push_back(seen.prompt);
    std::string answer;
    // Each prompt uses up one scripted answer, and the answer is empty once the script has run
    // out.
    if (!gPromptAnswers.empty()) {
        answer = gPromptAnswers.front();
        gPromptAnswers.pop_front();
    }
    return {1, answer};
}

// The link chooser's key prompt: recorded, and answered with Escape.
library_key_code answer_key(const prompt_seen &seen) {
    gPrompts.push_back(seen.prompt);
    return 27;
}

}  // namespace

void input_fakes_reset() {
    mark_clear();
    cut_buffer.length = 0;
    // Only the lengths are reset, which leaves every slot and the cut buffer empty.
    for (macro_slot &slot : macro_slots) slot.length = 0;
    overwrite_mode = 0;
    reveal_codes_mode = 0;
    bindings_clear();
    message_line_watch().answer_line = answer_line;
    message_line_watch().answer_key = answer_key;
    message_line_watch_clear();
    gPrompts.clear();
    gPromptAnswers.clear();
}

std::vector<library_key_code> keys_of(const std::string &text) {
    std::vector<library_key_code> keys;
    for (size_t i = 0; i < text.size(); i++) {
        // "{N}" becomes the single key N, and i jumps to the closing brace, so "a{13}" yields 'a'
        // then 13.
        if (text[i] == '{') {
            size_t end = text.find('}', i);
            keys.push_back(std::stoi(text.substr(i + 1, end - i - 1)));
            i = end;
        } else {
            // Casting through unsigned char makes a byte such as 0xE9 key 233 rather than a
            // negative key.
            keys.push_back(static_cast<unsigned char>(text[i]));
        }
    }
    return keys;
}

void InputTest::SetUp() {
    WindowsTest::SetUp();
    input_fakes_reset();
}

void InputTest::open(int32_t width, int32_t rows) {
    // The extra row is for the message line below the buffer.
    windows_test_reset(width, rows + 1);
    win = glk_window_open(nullptr, 0, 0, wintype_TextBuffer, 0);
    tb = win->data.textbuf;
    // Giving the buffer the focus is what routes key_dispatch presses to it.
    focus_window = win;
    fake_screen().calls.clear();
}

void InputTest::print(const std::string &text) {
    glk_put_buffer_stream(win->stream, const_cast<char *>(text.data()), glui32(text.size()));
}

void InputTest::press(const std::string &keys) {
    for (library_key_code key : keys_of(keys)) key_dispatch(key);
}

std::string InputTest::typed() const {
    // The typed line runs from input_start to the end of the text, so the scrollback above it is
    // left out.
    return std::string(reinterpret_cast<const char *>(tb->text) + tb->input_start,
                       size_t(tb->length - tb->input_start));
}

int32_t InputTest::cursor() const { return tb->input_cursor - tb->input_start; }

std::string InputTest::scrollback() const {
    return std::string(reinterpret_cast<const char *>(tb->text), size_t(tb->length));
}

echo_capture::echo_capture(winid_t win) {
    // At most 256 echoed bytes are kept, and text() returns the writecount bytes written so far.
    stream = glk_stream_open_memory(bytes, sizeof bytes, filemode_Write, 0);
    glk_window_set_echo_stream(win, stream);
}

std::string echo_capture::text() const {
    return std::string(bytes, size_t(stream->writecount));
}
