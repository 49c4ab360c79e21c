// When no node can be had for a new Glk object the run ends: an object
// without an id could never be named, and later conversions would have no
// node to read.
#include <gtest/gtest.h>

#include <cstdlib>

#include "glk_bridge_fixture.h"
#include "tests/support/fatal_death.h"
#include "vm/glk_registry.h"

namespace {
bool sOutOfMemory = false;
}

RegistryNode *allocateRegistryNode() {
    return sOutOfMemory ? nullptr : static_cast<RegistryNode *>(std::malloc(sizeof(RegistryNode)));
}

void freeRegistryNode(RegistryNode *node) { std::free(node); }

using GlkRegistryStorageDeathTest = GlkBridgeTest;

TEST_F(GlkRegistryStorageDeathTest, NoNodeForANewObjectIsFatal) {
    sOutOfMemory = true;
    EXPECT_FATAL(fakeWindow("w3"), "Unable to allocate storage for Glk object.");
}
