// What the option parser reads besides its own table, as a test sets it:
// the build's display kind and the VM's argument table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vm/loader.h"

extern int32_t options_fake_display_kind;
// Sets what display_kind answers (the fake screen driver answers the rest).
void options_fake_set_display_kind(int32_t kind);
extern const game_option options_vm_table[];  // the VM's table as shipped

// One parse as the program entry does it: the options, then the usage text
// after an error.  Collects the printed text and the story arguments.
struct options_run {
    int32_t status = 0;
    std::string printed;
    std::vector<std::string> story_args;  // after entry 0
};
options_run options_run_line(std::vector<std::string> line, const game_option *table,
                             int32_t display_kind);
