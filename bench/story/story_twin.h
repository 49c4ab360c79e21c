/* The C twin of workload.inf: the same rounds, the same hash. */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

uint32_t story_twin(uint32_t rounds);

#ifdef __cplusplus
}
#endif
