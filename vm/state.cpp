/*
 * Defines gVM; constinit with {} makes it all zero at load, before any code runs.
 */
#include "vm/state.h"

constinit VMState gVM{};
