// The configuration menu: a full-screen menu of the display settings and the
// style words, which the setup key opens.  It draws only through the screen
// driver; the setup key repaints the windows when it returns.
#pragma once

void config_menu();
