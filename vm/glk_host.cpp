#include "vm/glk_host.h"

const GlkHost *gGlkHost = nullptr;

void installGlkHost(const GlkHost *host) { gGlkHost = host; }
