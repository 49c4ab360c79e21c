#include "vm/stack.h"

#include "vm/fatal.h"

uint32_t *gStackBase = nullptr;
uint32_t *gStackEnd = nullptr;
uint32_t *gStackPointer = nullptr;
uint32_t *gFramePointer = nullptr;
uint32_t *gLocalsBase = nullptr;
uint32_t *gValuesBase = nullptr;

void vmStackPush(uint32_t value) {
    if (gStackPointer >= gStackEnd) reportFatalError("Stack overflow");
    *gStackPointer++ = value;
}

uint32_t vmStackPop() {
    if (gStackPointer <= gValuesBase) reportFatalError("Stack underflow");
    return *--gStackPointer;
}
