// The compiler's switches; every run sets them at start-up.
#include "vm/loader.h"

int gPeephole = 1;
int gDebug = 0;
