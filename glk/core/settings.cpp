/*
 * The one shared settings record, starting at its declared defaults.
 */
#include "glk/core/settings.h"

library_settings_record library_settings;
