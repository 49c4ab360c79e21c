// The VM's side of the Glk object registry: every Glk object gets a VM id,
// unique within its class, and per class a hash table finds the object by id.
#pragma once

#include <cstdint>

#include "glk/glk.h"

constexpr uint32_t kRegistryBuckets = 31;
// Windows, streams, file references and sound channels.
constexpr uint32_t kGlkObjectClasses = 4;

struct RegistryNode {
    void *object;
    uint32_t id;
    uint32_t bucket;  // id mod kRegistryBuckets
    RegistryNode *next;  // next node of the same bucket
};

struct ObjectTable {
    uint32_t nextId;
    RegistryNode *buckets[kRegistryBuckets];  // newest node of each chain
};

// Makes the per-class tables and installs the registry with the dispatch
// layer, which registers the objects that already exist.  Ends the run when
// the tables cannot be made.
void initGlkBridge();

ObjectTable *newObjectTable(uint32_t firstId);
// A new node for the object with the class's next id; null for an unknown
// class.  Ends the run when no memory is left for it.
RegistryNode *registerObject(uint32_t objclass, void *object);
void unregisterObject(uint32_t objclass, void *object);
void *findObjectById(uint32_t objclass, uint32_t id);
strid_t findStreamById(uint32_t id);
// The VM id of a registered object; 0 for null.
uint32_t glkObjectId(void *object, uint32_t objclass);

// The callbacks installed with the dispatch layer.
dispatch_rock onGlkObjectCreated(void *object, glui32 objclass);
void onGlkObjectDestroyed(void *object, glui32 objclass, dispatch_rock rock);

// Node storage is the standard allocator unless a test installs a stand-in
// (gVM.glk.allocateNode).
