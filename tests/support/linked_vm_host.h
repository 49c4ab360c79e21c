// The VM's host for test programs: the dispatch layer and the Glk functions
// the program installed there (the library's, a fake's or the null ones).  The
// library services answer that nothing can be opened, stored or read; a
// test that needs one sets it.
#pragma once

#include "vm/glk_host.h"

// The host installed at start-up by linked_vm_host.cpp.
extern GlkHost linked_vm_host;
