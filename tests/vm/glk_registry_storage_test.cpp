// When no node can be had for a new Glk object the run ends: an object
// without an id could never be named, and later conversions would have no
// node to read.
#include <gtest/gtest.h>

#include <cstdlib>

#include "glk_bridge_fixture.h"
#include "tests/support/fatal_death.h"
#include "vm/glk_registry.h"
#include "vm/state.h"

namespace {
RegistryNode *no_memory() { return nullptr; }
}  // namespace

using GlkRegistryStorageDeathTest = GlkBridgeTest;

TEST_F(GlkRegistryStorageDeathTest, NoNodeForANewObjectIsFatal) {
    gVM.glk.allocateNode = no_memory;
    EXPECT_FATAL(fakeWindow("w3"), "Unable to allocate storage for Glk object.");
}
