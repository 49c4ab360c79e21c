// The library side of the registry: installation registers what exists, in
// class order and newest first; creation and destruction reach the
// callbacks only once they are installed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_glk.h"
#include "glk/dispatch/dispatch.h"

namespace {

std::vector<std::string> sEvents;
glui32 sNextRock = 100;

dispatch_rock onRegister(void *object, glui32 objclass) {
    sEvents.push_back("+" + std::to_string(objclass) + " " + fakeObjectText(object));
    dispatch_rock rock;
    rock.ptr = nullptr;
    rock.num = sNextRock++;
    return rock;
}

void onUnregister(void *object, glui32 objclass, dispatch_rock rock) {
    sEvents.push_back("-" + std::to_string(objclass) + " " + fakeObjectText(object) + " " +
                      std::to_string(rock.num));
}

// Every case starts without objects, calls, events or an installed
// registry, whatever ran before it in the same process.
class DispatchRegistry : public ::testing::Test {
protected:
    void SetUp() override {
        dispatch_set_object_registry(nullptr, nullptr);
        fakeReset();
        sEvents.clear();
        sNextRock = 100;
    }
};

}  // namespace

TEST_F(DispatchRegistry, InstallationRegistersExistingObjectsInOrder) {
    fakeStream("story");
    winid_t w1 = fakeWindow("w1");
    fakeFileref("f1");
    fakeStream("s2");
    fakeWindow("w2");
    fakeSchannel("c1");
    EXPECT_EQ(dispatch_object_rock(w1, object_class_Window).ptr, nullptr);

    dispatch_set_object_registry(onRegister, onUnregister);
    EXPECT_EQ(sEvents, (std::vector<std::string>{"+3 c1", "+0 w2", "+0 w1", "+1 s2", "+1 story",
                                                 "+2 f1"}));
    EXPECT_EQ(dispatch_object_rock(w1, object_class_Window).num, 102u);
    EXPECT_EQ(dispatch_object_rock(w1, 4).ptr, nullptr);

    sEvents.clear();
    strid_t s3 = fakeStream("s3");
    fakeDestroy(s3, object_class_Stream);
    EXPECT_EQ(sEvents, (std::vector<std::string>{"+1 s3", "-1 s3 106"}));
}

TEST_F(DispatchRegistry, NothingHappensBeforeInstallation) {
    strid_t s = fakeStream("early");
    fakeDestroy(s, object_class_Stream);
    EXPECT_TRUE(sEvents.empty());
    dispatch_set_object_registry(nullptr, nullptr);
    EXPECT_TRUE(sEvents.empty());
    char buffer[4];
    dispatch_rock rock;
    rock.num = 7;
    registry_array_retained(buffer, 4, "&+#!Cn", &rock);
    EXPECT_EQ(rock.ptr, nullptr);
}
