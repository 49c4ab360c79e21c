// Blorb containers: a resource map over an IFF "FORM"/"IFRS" file read
// through a Glk stream.
#pragma once

#include <cstdint>

#include "glk/core/glk.h"

enum : uint32_t {
    blorb_err_None = 0,
    blorb_err_CompileTime = 1,
    blorb_err_Alloc = 2,
    blorb_err_Read = 3,
    blorb_err_NotAMap = 4,
    blorb_err_Format = 5,
    blorb_err_NotFound = 6,
};

enum : uint32_t {
    blorb_method_DontLoad = 0,
    blorb_method_Memory = 1,
    blorb_method_FilePos = 2,
};

constexpr uint32_t blorbId(char a, char b, char c, char d) {
    return (uint32_t(uint8_t(a)) << 24) | (uint32_t(uint8_t(b)) << 16) |
           (uint32_t(uint8_t(c)) << 8) | uint32_t(uint8_t(d));
}

struct blorb_map;

struct blorb_chunk_result {
    uint32_t chunknum;
    union {
        void *ptr;         // method 1
        uint32_t startpos; // method 2
    } data;
    uint32_t length;
    uint32_t chunktype;
};

uint32_t set_resource_map(strid_t file);
blorb_map *get_resource_map();
uint32_t blorb_resource_chunk(blorb_map *map, uint32_t method, blorb_chunk_result *res,
                              uint32_t usage, uint32_t resnum);
