/*
 * Records the host whose callbacks the bridge and registry reach through gVM.glk.host.
 */
#include "vm/glk_host.h"

void installGlkHost(const GlkHost *host) { gVM.glk.host = host; }
