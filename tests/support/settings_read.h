// What reading a settings file leaves, for the tests of the start-up reader
// and of the menu's writer alike: the text scanned as the program scans its
// file, and the bindings as the keys try them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "glk/windows/keymaps.h"
#include "programs/common/config.h"

// Scans `text` through a stream to its end, as the program reads its
// settings file at start-up, so that a text the reader refuses ends the
// process.  False when no stream could be made or the scan failed.
inline bool settings_scan_as_at_start_up(const std::string &text) {
    std::vector<char> bytes(text.begin(), text.end());
    if (bytes.empty()) {
        config_scan_text(nullptr, 0);  // a stream on no bytes cannot be opened
        return true;
    }
    std::FILE *file = fmemopen(bytes.data(), bytes.size(), "r");
    if (!file) return false;
    const bool scanned = config_scan(file) == 0;
    std::fclose(file);
    return scanned;
}

// Each key's commands: its distinct ones in the order first bound, the
// order in which the key tries them (a command bound again answers where
// it first did).
inline std::map<int32_t, std::vector<std::string>> settings_commands_by_key() {
    std::map<int32_t, std::vector<std::string>> by_key;
    for (int32_t i = 0; i < binding_count(); i++) {
        std::vector<std::string> &commands = by_key[binding_at(i)->key];
        const std::string name = binding_at(i)->command.name;
        if (std::find(commands.begin(), commands.end(), name) == commands.end())
            commands.push_back(name);
    }
    return by_key;
}
