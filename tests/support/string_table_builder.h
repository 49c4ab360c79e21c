// Builds a string decoding table into a test image and encodes compressed
// strings for it.
//
//   StringTableBuilder t;
//   t.character("a", 'a');
//   t.end("end");
//   t.write(b, "table");                       // the nodes, where b's cursor is
//   b.label("s");
//   b.compressedString(t.encode({"a", "a", "end"}));
//
// The leaves become a balanced tree of branch nodes in the order they were
// added (bit 0 leads to the first half); a table of one leaf has that leaf
// as its root.  Reference leaves name their target by label; `raw` writes
// any type byte and data.
#pragma once

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "tests/support/image_builder.h"

struct StringTableBuilder {
    struct Leaf {
        std::string name;
        uint8_t type = 1;
        std::vector<uint8_t> data;  // bytes after the type byte (not the target)
        std::string target;         // referenced label, for types 8 to 11
        std::vector<uint32_t> args; // for types 10 and 11
        std::string code;           // bits, first taken first; set by write()
        int64_t count = -1;         // argument count written instead of args.size()
    };
    std::vector<Leaf> leaves;

    void end(const std::string &name) { leaves.push_back({name, 1, {}, {}, {}, {}}); }
    void character(const std::string &name, uint8_t c) { leaves.push_back({name, 2, {c}, {}, {}, {}}); }
    void cstring(const std::string &name, const std::string &text) {
        std::vector<uint8_t> data(text.begin(), text.end());
        data.push_back(0);
        leaves.push_back({name, 3, data, {}, {}, {}});
    }
    // Types 8 (address) and 9 (address of a word holding the address).
    void reference(const std::string &name, uint8_t type, const std::string &target) {
        leaves.push_back({name, type, {}, target, {}, {}});
    }
    // Types 10 and 11: as 8 and 9, with arguments, first argument first.
    void referenceArgs(const std::string &name, uint8_t type, const std::string &target,
                       const std::vector<uint32_t> &args) {
        leaves.push_back({name, type, {}, target, args, {}});
    }
    // A type 10 or 11 node that claims `count` arguments and holds none.
    void referenceCount(const std::string &name, uint8_t type, const std::string &target,
                        uint32_t count) {
        leaves.push_back({name, type, {}, target, {}, {}, count});
    }
    void raw(const std::string &name, uint8_t type, const std::vector<uint8_t> &data) {
        leaves.push_back({name, type, data, {}, {}, {}});
    }

    // Writes the table header (length, node count, root) and the nodes.
    void write(ImageBuilder &b, const std::string &label) {
        b.label(label);
        const uint32_t start = b.here();
        b.word(0);  // length, patched below
        b.word(uint32_t(2 * leaves.size() - 1));
        b.wordOf(label + ".root");
        writeTree(b, label + ".root", 0, leaves.size(), "");
        const uint32_t length = b.here() - start;
        for (int k = 0; k < 4; ++k) b.bytes[start + k] = uint8_t(length >> (24 - 8 * k));
    }

    // The bit stream of a string made of the named leaves, least
    // significant bit of each byte first.
    std::vector<uint8_t> encode(const std::vector<std::string> &names) const {
        std::vector<uint8_t> bytes;
        uint32_t bit = 0;
        for (const std::string &name : names) {
            const Leaf *leaf = find(name);
            if (!leaf) {
                ADD_FAILURE() << "no leaf " << name;
                continue;
            }
            for (char c : leaf->code) {
                if (bit % 8 == 0) bytes.push_back(0);
                if (c == '1') bytes.back() |= uint8_t(1u << (bit % 8));
                ++bit;
            }
        }
        bytes.push_back(0);  // room for reading one byte ahead
        return bytes;
    }

private:
    const Leaf *find(const std::string &name) const {
        for (const Leaf &leaf : leaves)
            if (leaf.name == name) return &leaf;
        return nullptr;
    }

    void writeTree(ImageBuilder &b, const std::string &label, size_t first, size_t last,
                   const std::string &code) {
        if (last - first == 1) {
            Leaf &leaf = leaves[first];
            leaf.code = code;
            b.label(label);
            b.byte(leaf.type);
            if (!leaf.target.empty()) b.wordOf(leaf.target);
            if (leaf.type == 10 || leaf.type == 11) {
                b.word(leaf.count >= 0 ? uint32_t(leaf.count) : uint32_t(leaf.args.size()));
                for (uint32_t a : leaf.args) b.word(a);
            }
            b.data(leaf.data);
            return;
        }
        const size_t middle = first + (last - first) / 2;
        b.label(label);
        b.byte(0);
        b.wordOf(label + "0");
        b.wordOf(label + "1");
        writeTree(b, label + "0", first, middle, code + "0");
        writeTree(b, label + "1", middle, last, code + "1");
    }
};
