// Blorb containers: a resource map over an IFF "FORM"/"IFRS" file read
// through a Glk stream, with chunks handed out loaded or as file positions.
#pragma once

#include <cstdint>

#include "glk/glk.h"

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

constexpr uint32_t blorb_ID_Exec = blorbId('E', 'x', 'e', 'c');
constexpr uint32_t blorb_ID_Pict = blorbId('P', 'i', 'c', 't');
constexpr uint32_t blorb_ID_Snd = blorbId('S', 'n', 'd', ' ');
constexpr uint32_t blorb_ID_GLUL = blorbId('G', 'L', 'U', 'L');
constexpr uint32_t blorb_ID_FORM = blorbId('F', 'O', 'R', 'M');
constexpr uint32_t blorb_ID_IFRS = blorbId('I', 'F', 'R', 'S');
constexpr uint32_t blorb_ID_RIdx = blorbId('R', 'I', 'd', 'x');

constexpr uint32_t kBlorbMapMagic = 0xB7012BED;

struct blorb_chunk_entry {
    uint32_t type;
    uint32_t length;
    uint32_t start;     // file offset of the chunk header
    uint32_t datapos;   // file offset of the data
    void *ptr;          // loaded data, null until loaded
};

struct blorb_resource_entry {
    uint32_t usage;
    uint32_t resnum;
    uint32_t chunknum;
};

struct blorb_map {
    uint32_t inited;  // kBlorbMapMagic while open
    strid_t file;
    uint32_t numchunks;
    blorb_chunk_entry *chunks;
    uint32_t numresources;
    blorb_resource_entry *resources;
    blorb_resource_entry **ressorted;
};

struct blorb_chunk_result {
    uint32_t chunknum;
    union {
        void *ptr;          // method 1
        uint32_t startpos;  // method 2
    } data;
    uint32_t length;
    uint32_t chunktype;
};

uint32_t blorb_init();
uint32_t blorb_open_map(strid_t file, blorb_map **newmap);
uint32_t blorb_close_map(blorb_map *map);
uint32_t blorb_chunk_by_number(blorb_map *map, uint32_t method, blorb_chunk_result *res,
                               uint32_t chunknum);
uint32_t blorb_chunk_by_type(blorb_map *map, uint32_t method, blorb_chunk_result *res,
                             uint32_t chunktype, uint32_t count);
uint32_t blorb_resource_chunk(blorb_map *map, uint32_t method, blorb_chunk_result *res,
                              uint32_t usage, uint32_t resnum);
uint32_t blorb_release_chunk(blorb_map *map, uint32_t chunknum);
uint32_t blorb_resource_range(blorb_map *map, uint32_t usage, uint32_t *count, uint32_t *lowest,
                              uint32_t *highest);
void blorb_report_error(uint32_t code);

void *blorb_mem_alloc(uint32_t size);
void *blorb_mem_resize(void *ptr, uint32_t size);
void blorb_mem_free(void *ptr);

// The library's resource map: the story file's container, kept for the run.
uint32_t set_resource_map(strid_t file);
blorb_map *get_resource_map();
