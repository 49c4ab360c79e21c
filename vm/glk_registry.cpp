/*
 * Maps Glk library objects to the numeric ids the story uses, with one table per object class. The
 * library reports each object's creation and destruction through the callbacks initGlkBridge
 * installs. Each created object gets a node holding the next id of its class, chained into a
 * bucket by id, and the node pointer goes back to the library as the object's dispatch rock.
 * Lookups by id walk one bucket, while lookups by object read the rock back through the host's
 * objectRock. initGlkBridge calls into the host, so the host must be installed first.
 */
#include "vm/glk_registry.h"

#include <cstdio>
#include <cstdlib>

#include "vm/glk_host.h"
#include "vm/fatal.h"

namespace {

ObjectTable *tableOf(uint32_t objclass) {
    return objclass < gVM.glk.classCount ? gVM.glk.tables[objclass] : nullptr;
}

RegistryNode *nodeOf(void *object, uint32_t objclass) {
    return static_cast<RegistryNode *>(gVM.glk.host->objectRock(object, objclass).ptr);
}

RegistryNode *allocateRegistryNode() {
    if (gVM.glk.allocateNode) return gVM.glk.allocateNode();
    return static_cast<RegistryNode *>(std::malloc(sizeof(RegistryNode)));
}

}  // namespace

void initGlkBridge() {
    const uint32_t count = kGlkObjectClasses;
    ObjectTable **tables = static_cast<ObjectTable **>(std::calloc(count, sizeof(ObjectTable *)));
    gVM.glk.tables = tables;
    if (!tables) reportFatalError("Unable to allocate storage for Glk object.");
    for (uint32_t objclass = 0; objclass < count; objclass++) {
        // Each class starts numbering at a random id from 1 to 101, leaving 0 to stand for no
        // object.
        tables[objclass] = newObjectTable(uint32_t(std::rand()) % 101 + 1);
        if (!tables[objclass]) reportFatalError("Unable to allocate storage for Glk object.");
    }
    gVM.glk.classCount = count;
    // The registry is installed last, so every table exists before the library can report an
    // object.
    gVM.glk.host->setObjectRegistry(onGlkObjectCreated, onGlkObjectDestroyed);
}

ObjectTable *newObjectTable(uint32_t firstId) {
    auto *table = static_cast<ObjectTable *>(std::calloc(1, sizeof(ObjectTable)));
    if (table) table->nextId = firstId;
    return table;
}

RegistryNode *registerObject(uint32_t objclass, void *object) {
    ObjectTable *table = tableOf(objclass);
    if (!table) return nullptr;
    RegistryNode *node = allocateRegistryNode();
    // An object without a node could never be named by the story, and a
    // later conversion would have no id for it.
    if (!node) reportFatalError("Unable to allocate storage for Glk object.");
    node->object = object;
    // Ids grow by one per registration, and a freed id is not returned to the table; the node
    // keeps its bucket so removal need not recompute it.
    node->id = table->nextId++;
    node->bucket = node->id % kRegistryBuckets;
    node->next = table->buckets[node->bucket];
    table->buckets[node->bucket] = node;
    return node;
}

void unregisterObject(uint32_t objclass, void *object) {
    ObjectTable *table = tableOf(objclass);
    if (!table) return;
    // The node is found through the object's rock rather than by id, so an object with a null rock
    // is ignored.
    RegistryNode *node = nodeOf(object, objclass);
    if (!node) return;
    // Walking by link pointer lets the node be unlinked whether it heads the bucket or sits
    // further down.
    for (RegistryNode **link = &table->buckets[node->bucket]; *link; link = &(*link)->next) {
        if (*link != node) continue;
        *link = node->next;
        if (!node->object) std::fputs("attempt to free NULL object!\n", stderr);
        node->object = nullptr;
        node->id = 0;
        node->next = nullptr;
        std::free(node);
        return;
    }
}

void *findObjectById(uint32_t objclass, uint32_t id) {
    ObjectTable *table = tableOf(objclass);
    if (!table) return nullptr;
    // The bucket is chosen by id % kRegistryBuckets, as registerObject placed it; an unknown id
    // gives null.
    for (RegistryNode *node = table->buckets[id % kRegistryBuckets]; node; node = node->next)
        if (node->id == id) return node->object;
    return nullptr;
}

strid_t findStreamById(uint32_t id) {
    // Stream id 0 means no stream.
    if (id == 0) return nullptr;
    return static_cast<strid_t>(findObjectById(object_class_Stream, id));
}

uint32_t glkObjectId(void *object, uint32_t objclass) {
    if (!object) return 0;
    RegistryNode *node = nodeOf(object, objclass);
    return node ? node->id : 0;
}

dispatch_rock onGlkObjectCreated(void *object, glui32 objclass) {
    dispatch_rock rock;
    rock.ptr = registerObject(objclass, object);
    return rock;
}

void onGlkObjectDestroyed(void *object, glui32 objclass, dispatch_rock) {
    unregisterObject(objclass, object);
}
