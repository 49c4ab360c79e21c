/*
 * Builds the operation name table from operations.def and maps threaded-code words back to
 * operation indexes. It also checks, at compile time, that the layout of each operation family in
 * operations.def agrees with the bases and strides in operations.h. Each check matches the name
 * found at an index against the name that the index's place in its family implies, and a
 * static_assert stops the build on any mismatch. operandWordCount relies on the same layout to
 * tell, from the index alone, how many operand words follow each operation.
 */
#include "vm/operations.h"

#include <string_view>

#include "vm/state.h"

// The X-macro expands each OP(name) to its string literal in enum order, so gOpNames[OP_x] is "x".
const char *const gOpNames[kOperationCount] = {
#define OP(name) #name,
#include "vm/operations.def"
#undef OP
};

// ---- The families the compiler and peephole reach by base and stride --------
//
// Each check below fails the build when operations.def is edited out of step
// with the bases and strides of operations.h.

namespace {

// The same list as string_views, so the constexpr checks can use starts_with, ends_with and substr
// on it.
constexpr std::string_view kNames[kOperationCount] = {
#define OP(name) #name,
#include "vm/operations.def"
#undef OP
};

// Whether operation `index` is named by the parts joined.
constexpr bool named(uint32_t index, std::initializer_list<std::string_view> parts) {
    // Each part must be a prefix of what is left, and nothing may remain: named(i, {"L", "3", "_",
    // "local"}) holds for "L3_local" but not for "L3_locals".
    std::string_view rest = kNames[index];
    for (std::string_view part : parts) {
        if (!rest.starts_with(part)) return false;
        rest.remove_prefix(part.size());
    }
    return rest.empty();
}

// The name of `index` without `suffix` (empty when it does not end so).
constexpr std::string_view stem(uint32_t index, std::string_view suffix) {
    const std::string_view name = kNames[index];
    // stem(i, "_discard") gives "add" for "add_discard"; callers treat an empty result as a failed
    // check.
    return name.ends_with(suffix) ? name.substr(0, name.size() - suffix.size()) : std::string_view();
}

constexpr std::string_view kRegisters[7] = {"1", "2", "3", "4", "5", "6", "7"};
// Mode numbers 0 to 3 follow this order, which is the order of the load bases, and loadModeWords
// and the peephole both rely on it.
constexpr std::string_view kLoadModes[4] = {"const", "stack", "local", "addr"};
// Position d here must be the stub's offset from its family's discard member.
constexpr std::string_view kDestinations[4] = {"discard", "addr", "local", "stack"};

constexpr bool loadsInStep() {
    const uint32_t bases[4] = {kLoadConstBase, kLoadStackBase, kLoadLocalBase, kLoadAddrBase};
    for (uint32_t m = 0; m < 4; ++m) {
        // The mode blocks must lie kLoadBlockStride apart in the order const, stack, local, addr.
        if (bases[m] != kLoadConstBase + kLoadBlockStride * m) return false;
        for (uint32_t r = 0; r < 7; ++r)
            if (!named(bases[m] + r, {"L", kRegisters[r], "_", kLoadModes[m]})) return false;
        // The fused loads sit in groups of four, one group per stride: group n holds the pairs
        // whose second load has mode n, ordered by the first load's mode m.
        for (uint32_t n = 0; n < 4; ++n)
            if (!named(kFusedLoadBase + kLoadBlockStride * n + m,
                       {"L1_", kLoadModes[m], "_L2_", kLoadModes[n]}))
                return false;
    }
    // Only S1 and S2 exist; in each destination the two registers must be adjacent.
    for (uint32_t r = 0; r < 2; ++r) {
        if (!named(OP_S1_stack + r, {"S", kRegisters[r], "_stack"})) return false;
        if (!named(OP_S1_local + r, {"S", kRegisters[r], "_local"})) return false;
        if (!named(OP_S1_addr + r, {"S", kRegisters[r], "_addr"})) return false;
    }
    return true;
}

constexpr bool stubsInStep() {
    const std::string_view families[4] = {"call", "catch", "save", "undo"};
    const uint32_t offsets[4] = {0, kStubToMemory, kStubToLocal, kStubToStack};
    for (uint32_t d = 0; d < 4; ++d) {
        // The offset constants must equal 1, 2 and 3, so destination d lies at the family's
        // discard index plus d.
        if (offsets[d] != d) return false;
        if (!named(OP_args_stack_call_stub_discard + d, {"args_stack_call_stub_", kDestinations[d]}))
            return false;
        // The call, catch, save and undo families lie kStubFamilyStride apart, starting at
        // call_stub_discard.
        for (uint32_t f = 0; f < 4; ++f)
            if (!named(OP_call_stub_discard + kStubFamilyStride * f + d,
                       {families[f], "_stub_", kDestinations[d]}))
                return false;
    }
    return true;
}

constexpr bool valueOperationsInStep() {
    const std::string_view forms[4] = {"_discard", "_S1_stack", "_S1_local", "_S1_addr"};
    // The discard forms must run from add_discard to aloadbit_discard, kValueOpCount of them.
    if (OP_aloadbit_discard - OP_add_discard + 1 != kValueOpCount) return false;
    for (uint32_t k = 0; k < kValueOpCount; ++k) {
        const std::string_view x = stem(OP_add_discard + k, forms[0]);
        if (x.empty()) return false;
        for (uint32_t f = 1; f < 4; ++f)
            if (!named(OP_add_discard + kValueOpCount * f + k, {x, forms[f]})) return false;
    }
    return true;
}

constexpr bool fusedRunsInStep() {
    // The runs go by the mode of the fused load: const, stack, addr, local.
    const uint32_t runOfMode[4] = {0, 1, 3, 2};
    const std::string_view stores[4] = {"astore", "astores", "astoreb", "astorebit"};
    for (uint32_t m = 0; m < 4; ++m) {
        // Each run holds five operations: return_L1_M, then the four array stores fused with an L3
        // load of the same mode.
        const uint32_t first = OP_return_L1_const + kFusedRunStride * runOfMode[m];
        if (!named(first, {"return_L1_", kLoadModes[m]})) return false;
        for (uint32_t k = 0; k < 4; ++k) {
            if (!named(first + 1 + k, {stores[k], "_L3_", kLoadModes[m]})) return false;
            // The plain array stores must also be adjacent in this order, because fused indexes
            // are computed from their distance to OP_astore.
            if (!named(OP_astore + k, {stores[k]})) return false;
        }
    }
    return true;
}

constexpr bool branchesInStep() {
    const std::string_view forms[5] = {"_var", "_const", "_by", "_return0", "_return1"};
    const uint32_t order[5] = {0, kBranchConstForm, kBranchByForm, kBranchReturn0Form,
                               kBranchReturn1Form};
    if (OP_jleu_var - OP_jump_var + 1 != kBranchFormStride) return false;
    for (uint32_t k = 0; k < kBranchFormStride; ++k) {
        const std::string_view x = stem(OP_jump_var + k, forms[0]);
        if (x.empty()) return false;
        for (uint32_t f = 1; f < 5; ++f)
            if (order[f] != f || !named(OP_jump_var + kBranchFormStride * f + k, {x, forms[f]}))
                return false;
    }
    return true;
}

static_assert(loadsInStep(), "load and store families out of step");
static_assert(stubsInStep(), "stub families out of step");
static_assert(valueOperationsInStep(), "value operation forms out of step");
static_assert(fusedRunsInStep(), "return and array store runs out of step");
static_assert(branchesInStep(), "branch forms out of step");

}  // namespace

// Scans linearly and returns the first match, so it needs labelTable already published; a word
// that is no operation word, such as an operand, gives -1.
int operationIndexOfWord(uint32_t word) {
    for (uint32_t i = 0; i < kOperationCount; ++i)
        if (gVM.operations.labelTable[i] == word) return int(i);
    return -1;
}

// Operand words of the four load modes const, stack, local, addr.
static uint32_t loadModeWords(uint32_t mode) { return mode == 1 ? 0 : 1; }

uint32_t operandWordCount(uint32_t i) {
    // Every count below reads the index's position within a family whose layout the checks above
    // enforce.
    if (i == OP_debug_step) return 2;
    if (i >= OP_args_stack_call_stub_discard && i <= OP_args_stack_call_stub_stack)
        return (i - OP_args_stack_call_stub_discard) % 3 == 0 ? 1 : 2;
    if (i >= OP_call_stub_discard && i <= OP_undo_stub_stack)
        return (i - OP_call_stub_discard) % 4 % 3 == 0 ? 1 : 2;
    if (i >= OP_L1_const && i <= OP_L1_addr_L2_addr) {
        // `block` is the mode of a plain load, or the second mode of a fused one.
        const uint32_t block = (i - OP_L1_const) / kLoadBlockStride, k = (i - OP_L1_const) % kLoadBlockStride;
        if (k < 7) return loadModeWords(block);
        // For a fused load, k - 7 is the first load's mode: L1_local_L2_stack has block 1 and k 9,
        // giving 1 + 0 = 1 word.
        return loadModeWords(k - 7) + loadModeWords(block);
    }
    // Stack stores take no operand, while local and addr stores take one.
    if (i >= OP_S1_stack && i <= OP_S2_addr) return i <= OP_S2_stack ? 0 : 1;
    if (i >= OP_L1_addr16 && i <= OP_S1_addr8) return 1;
    if (i >= OP_add_discard && i <= OP_aloadbit_S1_addr) {
        const uint32_t form = (i - OP_add_discard) / kValueOpCount;
        // Forms 0 (discard) and 1 (S1_stack) take no operand.
        return form >= 2 ? 1 : 0;
    }
    if (i >= OP_return_L1_const && i <= OP_astorebit_L3_local)
        return (i - OP_return_L1_const) / 5 == 1 ? 0 : 1;
    if (i >= OP_jump_var && i <= OP_jleu_by) return 1;
    if (i >= OP_streamchar && i <= OP_streamstr) return 1;
    if (i == OP_error_bad_opcode) return 1;
    // Every operation in none of these ranges takes no operand words.
    return 0;
}
