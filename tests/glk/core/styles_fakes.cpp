/*
 * Supplies the style tests with the text after the library-error prefix on the message line, and
 * at static initialization installs a style_attributes service that answers with the fake window's
 * styles pointer, so a null pointer means a window without styles.
 */
#include "tests/glk/core/styles_fakes.h"

#include "glk/core/message.h"
#include "glk/core/styles.h"
#include "glk/core/window_services.h"

std::string last_library_error() {
    static const std::string prefix = "Glk library error: ";
    const std::string shown = message_line.length ? std::string(message_line.text, message_line.length) : "";
    // rfind at 0 tests for the prefix: an empty line, or one starting otherwise, gives "".
    return shown.rfind(prefix, 0) == 0 ? shown.substr(prefix.size()) : "";
}

namespace {

const text_attribute *fake_style_attributes(winid_t win) { return win->styles; }

// No window system, but the style questions see the fake windows' styles.
bool install_fake_windows() {
    window_services_install(nullptr);
    static window_services services = *installed_window_services;
    services.style_attributes = fake_style_attributes;
    window_services_install(&services);
    return true;
}

[[maybe_unused]] const bool sInstalled = install_fake_windows();

}  // namespace
