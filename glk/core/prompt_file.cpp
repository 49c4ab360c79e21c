// Asking the player for a file name on the message line: the default name
// with the extension of the file's use, the answer cleaned of blanks, and a
// confirmation before an existing file is overwritten.
#include <algorithm>
#include <cstring>

#include "glk/core/fileref.h"
#include "glk/core/message.h"
#include "glk/core/prompt.h"
#include "glk/core/prompt_file.h"

namespace {

constexpr int32_t kAnswerCapacity = kDefaultNameSize - 1;

const char *const kPromptTexts[4] = {"Enter data file", "Enter saved game",
                                     "Enter transcript file", "Enter command record"};
// Rows: byte mode, text mode; columns: the usage type.
const char kExtensions[2][4][5] = {{".dat", ".sav", ".scr", ".rec"},
                                   {".txt", ".sav", ".scr", ".rec"}};

// Usage types beyond the four that Glk defines are asked for as data files.
glui32 prompt_type(glui32 usage) {
    const glui32 type = usage & fileusage_TypeMask;
    return type < 4 ? type : fileusage_Data;
}

bool is_blank(char ch) { return ch == ' ' || ch == '\t'; }

// The default name and extension, the name cut so that both fit.
int32_t initial_answer(char *answer, glui32 usage) {
    const char *extension = file_prompt_extension(usage);
    const size_t extension_length = std::strlen(extension);
    const size_t name_length = std::min(std::strlen(default_name), kAnswerCapacity - extension_length);
    std::memcpy(answer, default_name, name_length);
    std::memcpy(answer + name_length, extension, extension_length);
    return int32_t(name_length + extension_length);
}

// Ends the answer at `length` and strips it of blanks and line ends around it.
char *trim_answer(char *answer, int32_t length) {
    answer[length] = '\0';
    while (length > 0 && (is_blank(answer[length - 1]) || answer[length - 1] == '\n' ||
                          answer[length - 1] == '\r'))
        answer[--length] = '\0';
    while (is_blank(*answer)) ++answer;
    return answer;
}

// Asks until the player says yes (true) or no (false).
bool confirm_overwrite(const char *name) {
    const std::string question = overwrite_question(name);
    for (;;) {
        switch (prompt_key(question.c_str(), 0)) {
        case 'y': case 'Y': return true;
        case 'n': case 'N': case 27: case 7: return false;
        default: break;
        }
    }
}

}  // namespace

std::string file_prompt_text(glui32 usage, glui32 fmode) {
    std::string text = kPromptTexts[prompt_type(usage)];
    text += fmode == filemode_Read ? " to load: " : " to store: ";
    return text;
}

const char *file_prompt_extension(glui32 usage) {
    return kExtensions[(usage & fileusage_TextMode) ? 1 : 0][prompt_type(usage)];
}

std::string overwrite_question(const char *name) {
    return std::string("Overwrite \"") + name + "\"? [y/n] ";
}

frefid_t glk_fileref_create_by_prompt(glui32 usage, glui32 fmode, glui32 rock) {
    char buffer[kDefaultNameSize];
    int32_t length = initial_answer(buffer, usage);
    const std::string prompt = file_prompt_text(usage, fmode);
    if (!prompt_line(prompt.c_str(), buffer, kAnswerCapacity, &length)) return nullptr;
    if (length < 0) length = 0;
    if (length > kAnswerCapacity) length = kAnswerCapacity;
    const char *answer = trim_answer(buffer, length);
    if (!*answer) return nullptr;
    if (fmode != filemode_Read && file_exists(answer) && !confirm_overwrite(answer)) return nullptr;
    default_name_set(default_name_from(answer));
    fileref_record *fref = fileref_create_record(answer, usage, rock);
    if (!fref) library_error("fileref_create_by_prompt: unable to create fileref.");
    return fref;
}
