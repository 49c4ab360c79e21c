// The VM's services that the interpreter loop calls, each built in its own
// source files.
#pragma once

#include "vm/gestalt.h"     // gestalt
#include "vm/glk_bridge.h"  // glk
#include "vm/output.h"      // streamchar, streamnum, streamstr, resumed printing
#include "vm/savefile.h"    // save, restore
#include "vm/search.h"      // linearsearch, binarysearch, linkedsearch
#include "vm/undo.h"        // saveundo, restoreundo
