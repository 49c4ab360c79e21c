// The VM's object registry: ids per class from a random start, never
// reused, found through 31 buckets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "glk_bridge_fixture.h"
#include "tests/support/fatal_death.h"
#include "vm/glk_bridge.h"
#include "vm/glk_registry.h"
#include "vm/memory.h"

// For each class the older object's id lies between 1 and 101 and the newer one gets exactly the
// next id; both ids resolve back to their objects.
TEST_F(GlkBridgeTest, IdsStartBetween1And101AndCountUp) {
    const struct {
        void *older, *newer;
        uint32_t objclass;
    } pairs[] = {{w1, w2, object_class_Window},
                 {s1, s2, object_class_Stream},
                 {f1, f2, object_class_Fileref},
                 {c1, c2, object_class_Schannel}};
    for (const auto &p : pairs) {
        const uint32_t first = idOf(p.older, p.objclass);
        EXPECT_GE(first, 1u);
        EXPECT_LE(first, 101u);
        EXPECT_EQ(idOf(p.newer, p.objclass), first + 1);
        EXPECT_EQ(findObjectById(p.objclass, first), p.older);
        EXPECT_EQ(findObjectById(p.objclass, first + 1), p.newer);
    }
    // Class 4 holds nothing, and stream id 0 resolves to no stream since ids start at 1.
    EXPECT_EQ(findObjectById(4, 1), nullptr);
    EXPECT_EQ(findStreamById(0), nullptr);
    EXPECT_EQ(findStreamById(idOf(s1, object_class_Stream)), s1);
}

// A destroyed stream's id and a destroyed channel's id stop resolving while their neighbours still
// do.
TEST_F(GlkBridgeTest, DestroyedIdsResolveToNothingAndAreNotReused) {
    const uint32_t gone = idOf(s2, object_class_Stream);
    fakeDestroy(s2, object_class_Stream);
    EXPECT_EQ(findStreamById(gone), nullptr);
    EXPECT_EQ(findStreamById(gone - 1), s1);
    strid_t s3 = fakeStream("s3");
    // Ids are never reused: after s2 is destroyed the next stream takes the id after s2's, not
    // s2's own.
    EXPECT_EQ(idOf(s3, object_class_Stream), gone + 1);

    const uint32_t channel = idOf(c1, object_class_Schannel);
    fakeDestroy(c1, object_class_Schannel);
    EXPECT_EQ(findObjectById(object_class_Schannel, channel), nullptr);
    EXPECT_EQ(findObjectById(object_class_Schannel, channel + 1), c2);
}

// Ids 31 apart share one chain, and removing either node leaves the other findable.
TEST_F(GlkBridgeTest, IdsThirtyOneApartShareABucket) {
    std::vector<strid_t> streams;
    for (int k = 0; k < 31; k++) streams.push_back(fakeStream("n" + std::to_string(k)));
    const uint32_t low = idOf(s1, object_class_Stream);
    strid_t partner = streams[29];  // s1, s2, then 29 more: 31 after s1
    ASSERT_EQ(idOf(partner, object_class_Stream), low + 31);
    EXPECT_EQ(findStreamById(low), s1);
    EXPECT_EQ(findStreamById(low + 31), partner);
    fakeDestroy(partner, object_class_Stream);  // the newer node of the chain
    EXPECT_EQ(findStreamById(low), s1);
    EXPECT_EQ(findStreamById(low + 31), nullptr);
    strid_t again = fakeStream("again");
    fakeDestroy(s1, object_class_Stream);  // the older node of the chain
    EXPECT_EQ(findStreamById(low), nullptr);
    EXPECT_EQ(findStreamById(idOf(again, object_class_Stream)), again);
}

// Clearing the node's object before destroying makes the registry print a warning yet still free
// the node, so its id resolves to nothing.
TEST_F(GlkBridgeTest, NodeWithoutObjectIsReportedAndFreed) {
    auto *node = static_cast<RegistryNode *>(dispatch_object_rock(f1, object_class_Fileref).ptr);
    const uint32_t id = node->id;
    node->object = nullptr;
    testing::internal::CaptureStderr();
    fakeDestroy(f1, object_class_Fileref);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "attempt to free NULL object!\n");
    EXPECT_EQ(findObjectById(object_class_Fileref, id), nullptr);
}

// Objects that exist when the registry is installed (the story file's
// stream) are registered then and take the first ids.
TEST(GlkRegistryInstall, ExistingObjectsRegisteredNewestFirst) {
    fakeReset();
    strid_t story = fakeStream("story");
    strid_t other = fakeStream("other");
    winid_t win = fakeWindow("win");
    // Installing the registry after objects exist registers them class by class, newest first, so
    // other, made after story, takes the lower id.
    initGlkBridge();
    const uint32_t first = glkObjectId(other, object_class_Stream);
    EXPECT_GE(first, 1u);
    EXPECT_LE(first, 101u);
    EXPECT_EQ(glkObjectId(story, object_class_Stream), first + 1);
    EXPECT_EQ(findObjectById(object_class_Window, glkObjectId(win, object_class_Window)), win);
    // Each class is iterated once more than it has objects, the last call returning null: no
    // channels, one window, two streams, no filerefs.
    const std::vector<std::string> order = {"schannel_iterate", "window_iterate", "window_iterate",
                                            "stream_iterate", "stream_iterate", "stream_iterate",
                                            "fileref_iterate"};
    ASSERT_EQ(gFakeCalls.size(), order.size());
    for (size_t k = 0; k < order.size(); k++) EXPECT_EQ(gFakeCalls[k].name, order[k]);
}
