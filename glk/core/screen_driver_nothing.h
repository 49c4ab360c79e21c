// A driver record whose every operation does nothing and answers zero, made
// from the list of operations: fakes and benches start from it and fill in
// only the operations they watch, so a new operation needs nothing of them.
#pragma once

#include "glk/core/screen_driver.h"

template <typename Operation>
struct screen_operation_doing_nothing;

template <typename Result, typename... Parameters>
struct screen_operation_doing_nothing<Result (*)(Parameters...)> {
    static Result run(Parameters...) { return Result(); }
};

constexpr screen_driver screen_driver_doing_nothing(int32_t printf_limit) {
    return screen_driver{
        .printf_limit = printf_limit,
#define SCREEN_OPERATION(result, name, parameters, arguments) \
    .name = screen_operation_doing_nothing<decltype(screen_driver::name)>::run,
#include "glk/core/screen_operations.def"
    };
}
