// Starting the display once the options and the settings file are settled.
#pragma once

void display_start();
