// The numbered lines that the writing tests and the story lines.inf write:
// line n is n, a space and (n % 61) x's, so that a file's buffer fills at
// every point of a line.  A run ended from outside must leave them in
// order, none twice.
#pragma once

#include <sstream>
#include <string>

inline std::string numbered_line(long n) { return std::to_string(n) + " " + std::string(size_t(n % 61), 'x') + "\n"; }

// Why `text` is not lines 1 to n in order, each once (no line at all for a
// very early end); "" when it is.  With `last_may_be_cut`, the last line
// may stop part-way (a run ended between two characters of it).
inline std::string numbered_lines_fault(const std::string &text, bool last_may_be_cut) {
    std::istringstream in(text);
    std::string line;
    long expected = 1;
    while (std::getline(in, line)) {
        const std::string whole = numbered_line(expected);
        if (in.eof()) {
            if (last_may_be_cut && whole.compare(0, line.size(), line) == 0) return "";
            return "line " + std::to_string(expected) + " cut short: '" + line.substr(0, 40) + "'";
        }
        if (line + "\n" != whole)
            return "line " + std::to_string(expected) + " reads '" + line.substr(0, 40) + "'";
        expected++;
    }
    return "";
}
