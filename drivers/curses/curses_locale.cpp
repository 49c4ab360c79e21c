// The terminal's character set, as the locale names it.
#include <clocale>
#include <cstring>
#include <langinfo.h>

#include "drivers/curses/curses_driver.h"

bool curses_locale_is_utf8() {
    std::setlocale(LC_CTYPE, "");
    return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}
