// The VM's state: everything that lives longer than one call, in one
// record, gVM.  Each part of the VM keeps its fields in a member record of
// its own, so the interpreter publishes its stack registers into one record
// and a test puts a part back as it was with one assignment.  The
// interpreter's hot registers (the threaded-code position, L1 to L7 and the
// stack positions) stay locals of its loop; `stack` is what it publishes of
// them.
//
// The record starts all zero, and so costs the programs no stored bytes:
// each part sets up its fields when it starts (loading memory, opening the
// cache, the start-up of a run).
#pragma once

#include <csetjmp>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "glk/glk.h"
#include "vm/fatal.h"
#include "vm/operations.h"

struct GlkHost;
struct ObjectTable;
struct RegistryNode;
struct UndoRecord;

// Story memory (vm/memory.h).
struct MemoryState {
    const uint8_t *image;  // the loaded image (owned by the loader)
    uint32_t imageLength;
    uint32_t ramStart, extStart, endMem, originalEndMem;
    // RAM block: byte 0 is VM address ramStart - kRamLeadIn.  The block is
    // reserved once for the largest memory a story can ask for and never
    // moves, so native pointers into RAM that the library keeps stay valid
    // across setmemsize.
    uint8_t *ramBlock;
    size_t reserved;   // bytes of address space held
    size_t committed;  // bytes readable and writable from the start
};

// The VM stack as the rest of the VM sees it (vm/stack.h).  The interpreter
// publishes its stack registers here before each glk operation (and save,
// undo, printing) and takes the top back after it; restore and restoreundo
// set the top to that of the stack they bring back.
struct StackRegisters {
    uint32_t *base;     // first word of the stack block
    uint32_t *end;      // one past the last usable word
    uint32_t *pointer;  // the top
    uint32_t *frame;    // start of the current call frame
    uint32_t *locals;   // the frame's first local
    uint32_t *values;   // the first word of the frame's value stack
};

// The interpreter's registers that live in memory (vm/interpreter.h): those
// that string output, save and undo share, and those the loop reads rarely
// or compares straight from memory, which leaves machine registers to the
// hot ones.
struct LoopRegisters {
    uint32_t stringTable;    // active string decoding table
    uint32_t iosysMode;      // output system: one of the kIosys modes
    uint32_t iosysRock;
    uint32_t protectStart;   // protected range kept by restart, restore, undo
    uint32_t protectLength;
    uint32_t localCount;     // locals of the current frame
    uintptr_t ramBase;       // ramBase + a: the native address of RAM address a
    uint32_t *arguments;     // call and glk arguments
    uint32_t argumentCapacity;
    uint32_t argumentLimit;  // the stack's word count, at least the minimum
    // Whether pops check the stubs and frames they bring back, and the sound
    // frame to get back to (vm/interpreter.cpp).
    bool chainChecked;
    uint32_t soundFrame;
    uint64_t operationCount;  // threaded operations executed in this process
};

// What a printing task asks the interpreter to call (vm/output.h).
struct OutputCall {
    uint32_t function;
    uint32_t argCount;
};

// The undo store (vm/undo.h).
struct UndoStore {
    UndoRecord *newest;  // null when empty
    uint64_t size;       // bytes accounted to the live records and pages
    uint64_t budget;
};

// Where continuing at a VM address leads: a block and the code word to run.
struct EntryPoint {
    uint32_t *header;
    const uint32_t *code;
};

// The entry cache (vm/compiler.h): in front of the hash, one slot per
// address bucket remembers where the last lookup of an address led.
struct EntrySlot {
    uint32_t address;
    uint32_t epoch;  // 0: never filled
    EntryPoint entry;
    uint32_t localsUsed;  // blockLocalsUsed of the entry's block
};
constexpr uint32_t kEntrySlots = 1024;

// The code cache (vm/compiler.h).  The entry slots come first, at the
// start of gVM: every block entry looks one up, and its address is then the
// record's own plus the scaled bucket, as for a table of its own.
struct CodeCacheState {
    EntrySlot entrySlots[kEntrySlots];
    uint32_t *base;      // cache words; base[0..hashSize-1] are the chain heads
    uint32_t words;      // cache size in words
    uint32_t hashSize;   // H, a power of two
    uint32_t epoch;      // of the entry slots that hold; 0 only before the first open
    uint32_t *blockHeader;  // block being compiled or executed
    uint32_t *codeStart;
    uint32_t *codeTop;
    uint32_t *patchBottom;
    uint32_t *end;
    // blockLocalsUsed of each block, at its header's word index in the
    // cache; kept as 16 bits.
    uint16_t *localsUsed16;
    uint32_t placeholderHeader[3];  // absorbs ticks before the first block
    EntrySlot unkept;  // a compiled entry without an entry node
};

// The block compiler's switches and the state of the block being compiled
// (vm/compiler.h).
struct CompileState {
    // The switches: the start-up of every run sets peephole to 1 and debug
    // to 0 (vm/loader.h); a story sets cacheRAM.
    int peephole;      // fuse pairs of operations
    int debug;         // start every instruction with debug_step
    int cacheRAM;      // give code in RAM entry points too
    uint32_t *patch;   // record of the instruction being compiled
    uint32_t highestTarget;
    uint32_t pendingEntry;
    uint32_t localsUsed;  // of the block being compiled
    uint32_t pc;          // kept here: it survives the bail-out unchanged
    uint32_t lastOperation;  // the peephole's; nop at the start of a block
    jmp_buf bailOut;
};

// The operation words the compiler emits (vm/operations.h), and the
// interpreter's two jump tables: the one that checks every local index, and
// the one for a block whose frame holds every local it names, whose
// operations on locals skip the check (vm/interpreter.cpp).  A stop points
// every entry of both at stopTarget.
struct OperationTables {
    uint32_t labelTable[kOperationCount];
    const void *checkedTargets[kOperationCount];
    const void *uncheckedTargets[kOperationCount];
    const void *stopTarget;  // null until the tables are published
};

// A stop asked for from outside the run (vm/interpreter.h).
struct InterpreterStop {
    volatile sig_atomic_t requested;
    void (*handler)();
};

// Decoded function headers (vm/function_records.h).
struct FunctionRecord {
    uint64_t address;     // the function's VM address; kNoFunction in an empty slot
    uint64_t locals;      // how many locals its frame holds
    uint32_t type;        // the type byte
    uint32_t codeStart;   // VM address of its first instruction
    uint32_t formatWord;  // the locals format word of its frame
    EntrySlot entry;      // where codeStart led, while entry.epoch is current
};
constexpr uint32_t kFunctionSlots = 1024;

struct FunctionCache {
    FunctionRecord slots[kFunctionSlots];
    FunctionRecord unkept;  // the latest header decoded that is not kept
};

// The Glk host, the call bridge's argument slots and the object registry
// (vm/glk_host.h, vm/glk_bridge.h, vm/glk_registry.h).
struct GlkBridgeState {
    const GlkHost *host;
    GlkArgument *slots;
    uint32_t slotCapacity;
    // Native copies of #I arrays: the story's words are big-endian and need
    // not be aligned, so the library works on a converted copy.
    std::vector<std::vector<glui32>> wordArrays;
    ObjectTable **tables;  // per object class
    uint32_t classCount;
    // Node storage: null for the standard allocator, or a stand-in (a test
    // makes it fail).  The allocation answers null when no memory is left.
    RegistryNode *(*allocateNode)();
};

// Start-up (vm/loader.h).
struct LoaderState {
    strid_t gameStream;   // the story file the start-up hook opened
    uint8_t *pipedStory;  // a story read from a pipe, kept for the process
    char gameName[256];   // gameNameFromPath's answer
};

struct VMState {
    CodeCacheState cache;
    MemoryState memory;
    StackRegisters stack;
    LoopRegisters registers;
    OutputCall output;
    UndoStore undo;
    DisplayRestoreHook fatalDisplayRestore;  // vm/fatal.h
    CompileState compiler;
    OperationTables operations;
    InterpreterStop stop;
    FunctionCache functions;
    GlkBridgeState glk;
    LoaderState loader;
};

extern VMState gVM;
