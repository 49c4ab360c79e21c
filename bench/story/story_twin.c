/* workload.inf in C, step for step: 32-bit values that wrap as the VM's do,
 * signed division and comparisons where the story's are signed, and the
 * numbers printed into a bounded buffer as a memory stream keeps them.
 * Built with -O2; nothing here is known before run time but the sizes. */
#include "story_twin.h"

enum { SIEVE_SIZE = 8192, FIB_N = 20, SORT_SIZE = 512, TEXT_SIZE = 4096 };

static uint8_t flags[SIEVE_SIZE];
static int32_t numbers[SORT_SIZE];
static uint8_t text[TEXT_SIZE];
static uint32_t seed;

static int32_t next_random(void) {
    seed = seed * 1103515245u + 12345u;
    return ((int32_t)seed / 65536) & 0x7FFF;
}

static int32_t count_primes(int32_t n) {
    int32_t count = 0;
    for (int32_t i = 0; i < n; i++) flags[i] = 1;
    flags[0] = 0;
    flags[1] = 0;
    for (int32_t i = 2; i * i < n; i++)
        if (flags[i])
            for (int32_t j = i * i; j < n; j += i) flags[j] = 0;
    for (int32_t i = 0; i < n; i++)
        if (flags[i]) count++;
    return count;
}

/* Kept a true double recursion, as the story's is: without this the
 * compiler turns the second call into a loop. */
__attribute__((noipa, optimize("no-optimize-sibling-calls")))
static int32_t fib(int32_t n) {
    if (n < 2) return n;
    return fib(n - 1) + fib(n - 2);
}

static void sort(int32_t n) {
    for (int32_t i = 1; i < n; i++) {
        const int32_t v = numbers[i];
        int32_t j = i;
        for (; j > 0 && numbers[j - 1] > v; j--) numbers[j] = numbers[j - 1];
        numbers[j] = v;
    }
}

struct memory_stream {
    uint8_t *buffer;
    uint32_t length, written;
};

static void put_char(struct memory_stream *s, uint8_t c) {
    if (s->written < s->length) s->buffer[s->written] = c;
    s->written++;
}

static void put_number(struct memory_stream *s, int32_t n) {
    char digits[10];
    uint32_t count = 0, magnitude = n < 0 ? 0u - (uint32_t)n : (uint32_t)n;
    do {
        digits[count++] = (char)('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (n < 0) put_char(s, '-');
    while (count > 0) put_char(s, (uint8_t)digits[--count]);
}

static uint32_t print_numbers(int32_t n) {
    struct memory_stream s = {text, TEXT_SIZE, 0};
    for (int32_t i = 0; i < n; i++) {
        put_number(&s, numbers[i]);
        put_char(&s, ' ');
    }
    const uint32_t written = s.written < s.length ? s.written : s.length;
    uint32_t hash = 0;
    for (uint32_t i = 0; i < written; i++) hash = hash * 31 + text[i];
    return hash;
}

uint32_t story_twin(uint32_t rounds) {
    uint32_t hash = 0;
    for (uint32_t round = 0; round < rounds; round++) {
        hash = hash * 31 + (uint32_t)count_primes(SIEVE_SIZE);
        hash = hash * 31 + (uint32_t)fib(FIB_N);
        seed = round;
        for (int32_t i = 0; i < SORT_SIZE; i++) numbers[i] = next_random();
        sort(SORT_SIZE);
        hash = hash * 31 + print_numbers(SORT_SIZE);
    }
    return hash;
}
