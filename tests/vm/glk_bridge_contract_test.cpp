// The contract between prototype strings, the bridge and the call switch:
// for every callable Glk function, with every reference present and every
// argument distinct, the library receives exactly the story's arguments and
// the story sees exactly what the library produced.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "glk_bridge_fixture.h"
#include "vm/glk_bridge.h"
#include "vm/glk_registry.h"
#include "vm/memory.h"

namespace {

// One descriptor of a prototype, read independently of the bridge.
struct Descriptor {
    // Flags read from a descriptor's prefix characters; result marks the descriptor after ':' that
    // describes the return value rather than an argument.
    bool reference = false, passOut = false, array = false, result = false;
    // type is the first letter after the prefixes; detail is the letter after it, left 0 for 'S'
    // and '[' types.
    char type = 0, detail = 0;
    std::vector<Descriptor> members;
};

// Reads count descriptors from p and leaves p just past them, so trailing text is ignored. '<',
// '&' and ':' mark passOut, '<', '>' and '&' mark reference, '#' marks an array, and '+' and '!'
// are skipped. A '[' takes a single-digit member count, then the members recursively, then ']'.
// For example "&+#!Iu" gives a passed-out array reference of type I, detail u.
std::vector<Descriptor> readDescriptors(const char *&p, unsigned count) {
    std::vector<Descriptor> list;
    for (unsigned k = 0; k < count; k++) {
        Descriptor d;
        for (; std::string("<>&+#!:").find(*p) != std::string::npos; p++) {
            if (*p == '<' || *p == '&' || *p == ':') d.passOut = true;
            if (*p == '<' || *p == '>' || *p == '&') d.reference = true;
            if (*p == '#') d.array = true;
            if (*p == ':') d.result = true;
        }
        d.type = *p++;
        if (d.type == '[') {
            const unsigned members = unsigned(*p++ - '0');
            d.members = readDescriptors(p, members);
            p++;  // ']'
        } else if (d.type != 'S') {
            d.detail = *p++;
        }
        list.push_back(d);
    }
    return list;
}

std::vector<Descriptor> parse(const char *proto) {
    const char *p = proto;
    unsigned count = 0;
    while (*p >= '0' && *p <= '9') count = count * 10 + unsigned(*p++ - '0');
    return readDescriptors(p, count);
}

// Class letter 'a' gives 0, 'b' gives 1 and so on, indexing used and the object pairs.
uint32_t classOf(const Descriptor &d) { return uint32_t(d.detail - 'a'); }

// Where each reference of the call points in RAM.
struct Placed {
    // Points into the parsed list, which stays unchanged until the outputs are checked.
    const Descriptor *d;
    uint32_t address;
};

struct ContractTest : GlkBridgeTest, testing::WithParamInterface<glui32> {
    std::vector<uint32_t> args;
    std::vector<std::string> expected;
    std::vector<Placed> outputs;
    unsigned used[4] = {};

    // Alternates between the newer and the older object of a class.
    void *objectArgument(uint32_t objclass) {
        void *const pairs[4][2] = {{w2, w1}, {s2, s1}, {f2, f1}, {c2, c1}};
        // The first request of a class returns the newer object and the second the older, so two
        // object arguments of one class differ.
        return pairs[objclass][used[objclass]++ % 2];
    }

    void addPlain(const Descriptor &d, unsigned k) {
        switch (d.type) {
        case 'I':
            if (d.detail == 's') {
                // Signed words are negative and distinct per position: k = 1 passes 0xFFFFFFCF and
                // expects "-49".
                args.push_back(uint32_t(-int32_t(0x30 + k)));
                expected.push_back(std::to_string(-int32_t(0x30 + k)));
            } else {
                args.push_back(0x7000 + 0x11 * k);
                expected.push_back(std::to_string(0x7000 + 0x11 * k));
            }
            break;
        case 'C':
            // Bit 8 is set above the character, so the expected text proves the library receives
            // only the low byte.
            args.push_back(0x100 | ('a' + k));
            expected.push_back(fakeCharText(uint8_t('a' + k)));
            break;
        case 'Q': {
            void *object = objectArgument(classOf(d));
            args.push_back(idOf(object, classOf(d)));
            expected.push_back(fakeObjectText(object));
            break;
        }
        case 'S': {
            const std::string text = "text" + std::to_string(k);
            putString(0x5000 + 0x40 * k, text);
            args.push_back(0x5000 + 0x40 * k);
            expected.push_back("\"" + text + "\"");
            break;
        }
        }
    }

    // Word arrays hold 1, 2, 3 with length 3 and are expected as converted values; other arrays
    // are expected as a pointer straight into RAM with length 16 + k, so they must be lent in
    // place.
    void addArray(const Descriptor &d, unsigned k) {
        if (d.type == 'I') {
            const uint32_t address = 0x3801 + 0x100 * k;  // deliberately unaligned
            for (uint32_t w = 0; w < 3; w++) memWrite32(address + 4 * w, w + 1);
            args.insert(args.end(), {address, 3});
            expected.insert(expected.end(), {"[1,2,3]", "3"});
            if (d.passOut) outputs.push_back({&d, address});
        } else {
            const uint32_t address = 0x3000 + 0x100 * k;
            args.insert(args.end(), {address, 16 + k});
            expected.insert(expected.end(), {fakePointerText(ramAt(address)), std::to_string(16 + k)});
        }
    }

    void build(const std::vector<Descriptor> &list) {
        unsigned k = 0;
        for (const Descriptor &d : list) {
            // k counts every descriptor, the result included, so positions start at 1 and each
            // argument gets its own address and value.
            k++;
            if (d.result) continue;
            if (d.array) {
                addArray(d, k);
            } else if (d.reference) {
                // Single references get 0x20 bytes each, room for structures of up to eight
                // members.
                const uint32_t address = 0x2000 + 0x20 * k;
                args.push_back(address);
                expected.push_back("ptr");
                if (d.passOut) outputs.push_back({&d, address});
            } else {
                addPlain(d, k);
            }
        }
    }

    // A value the library produced, as the story should see it.
    static uint32_t storyValue(const Descriptor &d, uint64_t value) {
        // Objects come back as registry ids with null as 0, characters as their low byte, anything
        // else truncated to 32 bits.
        if (d.type == 'Q') return value ? glkObjectId(reinterpret_cast<void *>(value), classOf(d)) : 0;
        if (d.type == 'C') return uint32_t(value & 0xFF);
        return uint32_t(value);
    }

    void checkOutputs(const FakeCall &call) {
        size_t next = 0;
        // Hands out the library's outputs in order; running short is flagged and yields 0.
        auto produced = [&]() -> uint64_t {
            EXPECT_LT(next, call.outputs.size());
            return next < call.outputs.size() ? call.outputs[next++] : 0;
        };
        // Outputs are matched in argument order: an array consumes three values, a structure one
        // per member, any other reference one.
        for (const Placed &out : outputs) {
            if (out.d->array) {
                for (uint32_t w = 0; w < 3; w++)
                    EXPECT_EQ(memRead32(out.address + 4 * w), uint32_t(produced()));
            } else if (out.d->type == '[') {
                for (size_t m = 0; m < out.d->members.size(); m++)
                    EXPECT_EQ(memRead32(out.address + 4 * uint32_t(m)),
                              storyValue(out.d->members[m], produced()))
                        << "member " << m;
            } else {
                EXPECT_EQ(memRead32(out.address), storyValue(*out.d, produced()));
            }
        }
        EXPECT_EQ(next, call.outputs.size());
    }
};

TEST_P(ContractTest, StoryAndLibraryAgree) {
    const glui32 id = GetParam();
    const char *proto = dispatch_prototype(id);
    ASSERT_NE(proto, nullptr);
    const std::vector<Descriptor> list = parse(proto);
    build(list);

    const uint32_t result = callGlkFunction(id, uint32_t(args.size()), args.data());

    ASSERT_EQ(gFakeCalls.size(), 1u);
    const FakeCall &call = gFakeCalls[0];
    EXPECT_EQ(call.name, dispatch_find_function(id)->name);
    EXPECT_EQ(call.args, expected);
    checkOutputs(call);
    // A trailing ':' descriptor describes the result; without one the bridge must return 0.
    const Descriptor *res = (!list.empty() && list.back().result) ? &list.back() : nullptr;
    EXPECT_EQ(result, res ? storyValue(*res, call.result) : 0u);
    if (res && res->type == 'Q') {
        EXPECT_NE(result, 0u);
    }
    // No argument is 0xFFFFFFFF, so the VM stack must stay untouched.
    EXPECT_TRUE(stackWords().empty());
}

std::vector<glui32> callableIds() {
    std::vector<glui32> ids;
    for (glui32 k = 0; k < dispatch_count_functions(); k++)
        if (dispatch_prototype(dispatch_get_function(k)->id)) ids.push_back(dispatch_get_function(k)->id);
    return ids;
}

INSTANTIATE_TEST_SUITE_P(EveryPrototype, ContractTest, testing::ValuesIn(callableIds()),
                         [](const testing::TestParamInfo<glui32> &info) {
                             return std::string(dispatch_find_function(info.param)->name);
                         });

// If a prototype stopped being found, its contract test would vanish from the suite; this count
// catches that.
TEST(ContractIds, EightyFivePrototypes) { EXPECT_EQ(callableIds().size(), 85u); }

}  // namespace
