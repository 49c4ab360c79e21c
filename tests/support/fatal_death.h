// Death-test helpers for the VM's fatal path: the process must end with
// status 1 and standard error must hold exactly the fatal-error line.
#pragma once

#include <gtest/gtest.h>

#include <string>

// A POSIX extended regex that matches the fatal-error line for `message`
// and nothing else on standard error.
inline std::string fatalPattern(const std::string &message) {
    std::string escaped;
    for (char c : "*** fatal error: " + message + " ***") {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) escaped += '\\';
        escaped += c;
    }
    return "^" + escaped + "\n$";
}

#define EXPECT_FATAL(statement, message) \
    EXPECT_EXIT(statement, testing::ExitedWithCode(1), fatalPattern(message))
