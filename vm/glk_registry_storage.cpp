// Storage for registry nodes.
#include <cstdlib>

#include "vm/glk_registry.h"

// Returns uninitialized node storage, or null when malloc fails.
RegistryNode *allocateRegistryNode() {
    return static_cast<RegistryNode *>(std::malloc(sizeof(RegistryNode)));
}

// Releases a node from allocateRegistryNode; null does nothing.
void freeRegistryNode(RegistryNode *node) { std::free(node); }
