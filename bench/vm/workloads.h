// Benchmark workloads: each a Glulx image and the same algorithm in C++.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Workload {
    std::string name;
    std::vector<uint8_t> (*image)(uint32_t size, uint32_t &resultAddress);
    uint32_t (*native)(uint32_t size);
    uint32_t size;  // problem size for a full run
};

const std::vector<Workload> &workloads();
// callmix and strings (workloads_calls_strings.cpp), listed by workloads().
const std::vector<Workload> &callAndStringWorkloads();
