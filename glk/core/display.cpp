/*
 * Starts the display by handing everything to the screen driver.
 */
#include "glk/core/display.h"

#include "glk/core/screen_driver.h"

void display_start() { screen_start(); }
