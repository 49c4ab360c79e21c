// File names: what a story may name, and the default name of the prompts.
#include <cstdlib>
#include <cstring>

#include "glk/core/fileref.h"

char default_name[kDefaultNameSize] = "";

namespace {

constexpr size_t kLongestName = kDefaultNameSize - 1;

// Latin-1's controls: C0, DEL and C1 (128-159, which some terminals take
// as escape sequences when a listing shows them).
bool is_control(unsigned char ch) { return ch < 32 || (ch >= 127 && ch < 160); }

// Copies at most kLongestName characters of `name` into `to` and ends them.
void copy_name(char *to, const char *name) {
    const size_t length = strnlen(name, kLongestName);
    std::memcpy(to, name, length);
    to[length] = '\0';
}

}  // namespace

const char *story_file_extension(glui32 usage) {
    switch (usage & fileusage_TypeMask) {
    case fileusage_SavedGame: return ".glksave";
    case fileusage_Transcript:
    case fileusage_InputRecord: return ".txt";
    default: return ".glkdata";
    }
}

char *story_file_name(const char *name, glui32 usage) {
    if (!name || !*name) name = "X";
    const char *extension = story_file_extension(usage);
    const size_t extension_length = std::strlen(extension);
    size_t length = strnlen(name, kLongestName);
    const bool has_extension = length > extension_length &&
                               std::strcmp(name + length - extension_length, extension) == 0;
    if (!has_extension && length > kLongestName - extension_length)
        length = kLongestName - extension_length;
    char *safe = static_cast<char *>(std::malloc(length + extension_length + 1));
    if (!safe) return nullptr;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char ch = static_cast<unsigned char>(name[i]);
        const bool refused = ch == '/' || is_control(ch) || (i == 0 && ch == '.');
        safe[i] = refused ? '-' : char(ch);
    }
    safe[length] = '\0';
    if (!has_extension) std::strcat(safe, extension);
    return safe;
}

const char *default_name_from(const char *name) {
    static char cut[kDefaultNameSize];
    copy_name(cut, name ? name : "");
    char *last_component = std::strrchr(cut, '/');
    char *dot = std::strrchr(last_component ? last_component : cut, '.');
    if (dot) *dot = '\0';
    return cut;
}

void default_name_set(const char *name) { copy_name(default_name, name ? name : ""); }
