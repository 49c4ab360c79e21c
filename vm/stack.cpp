/*
 * Bounds-checked push and pop on the VM stack; reaching either bound reports a fatal error.
 */
#include "vm/stack.h"

#include "vm/fatal.h"

void vmStackPush(uint32_t value) {
    if (gVM.stack.pointer >= gVM.stack.end) reportFatalError("Stack overflow");
    *gVM.stack.pointer++ = value;
}

uint32_t vmStackPop() {
    if (gVM.stack.pointer <= gVM.stack.values) reportFatalError("Stack underflow");
    return *--gVM.stack.pointer;
}
