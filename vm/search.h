// The three table searches: linear over an array of structures, binary over
// a sorted array, and along a linked list.  Every read goes through the
// memory read rule.
#pragma once

#include <cstdint>

// Option bits.
constexpr uint32_t kSearchKeyIndirect = 1;    // the key operand is the key's address
constexpr uint32_t kSearchZeroKeyTerminates = 2;  // an all-zero key ends the table
constexpr uint32_t kSearchReturnIndex = 4;    // answer the index, not the address

constexpr uint32_t kSearchNotFoundIndex = 0xFFFFFFFF;

// Fills the 4-byte key buffer: the key's bytes for an indirect key of up to 4
// bytes (nothing for a longer one, which is compared from memory), else the
// low 1, 2 or 4 bytes of the key value, big-endian.
void fetchSearchKey(uint8_t buffer[4], uint32_t key, uint32_t keySize, uint32_t options);

uint32_t searchLinear(uint32_t key, uint32_t keySize, uint32_t start, uint32_t structSize,
                      uint32_t count, uint32_t keyOffset, uint32_t options);
uint32_t searchBinary(uint32_t key, uint32_t keySize, uint32_t start, uint32_t structSize,
                      uint32_t count, uint32_t keyOffset, uint32_t options);
uint32_t searchLinked(uint32_t key, uint32_t keySize, uint32_t start, uint32_t keyOffset,
                      uint32_t nextOffset, uint32_t options);
