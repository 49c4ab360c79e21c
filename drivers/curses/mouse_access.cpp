/*
 * Keeps left-button press and release counts, each with its last position, fed from ncurses
 * reports, and answers the click query from them. Events count only after mousedrv_reset has found
 * the mouse. A query returns its counts and zeroes them; a press record waits across calls until a
 * release arrives.
 */
#include "drivers/curses/mouse_access.h"

namespace {

bool sPresent = false;
// Counts since the last query, as the mouse driver keeps them.
mouse_button_report sPresses, sReleases;
// The press record: the answer of the last press query.
mouse_button_report sPressRecord;

// Only the count is zeroed; the position stays for later answers.
mouse_button_report query(mouse_button_report &counts) {
    mouse_button_report answer = counts;
    counts.count = 0;
    return answer;
}

}  // namespace

void mouse_access_press(int32_t x, int32_t y) {
    if (!sPresent) return;
    sPresses.count++;
    sPresses.x = x;
    sPresses.y = y;
}

void mouse_access_release(int32_t x, int32_t y) {
    if (!sPresent) return;
    sReleases.count++;
    sReleases.x = x;
    sReleases.y = y;
}

int32_t mousedrv_reset() {
    sPresses = sReleases = sPressRecord = mouse_button_report{};
    sPresent = mouse_reporting_detect();
    return sPresent ? 1 : 0;
}

void mousedrv_show() {
    if (sPresent) mouse_reporting_set(true);
}

void mousedrv_hide() {
    if (sPresent) mouse_reporting_set(false);
}

int32_t mousedrv_click(int32_t *x, int32_t *y) {
    // For example, a press at (3,4) with no release yet gives 0 but keeps the record. A release at
    // (3,4) then gives 1, while one elsewhere gives 0; either way the record clears.
    if (sPressRecord.count == 0) sPressRecord = query(sPresses);
    *x = sPressRecord.x;
    *y = sPressRecord.y;
    if (sPressRecord.count == 0) return 0;
    mouse_button_report release = query(sReleases);
    if (release.count == 0) return 0;
    sPressRecord.count = 0;
    return release.x == sPressRecord.x && release.y == sPressRecord.y;
}
