/*
 * Checks answerGestalt against a table of selector, argument and answer triples, naming the
 * selector and argument of any mismatch.
 */
#include "vm/gestalt.h"

#include <gtest/gtest.h>

namespace {

TEST(Gestalt, AnswersBySelectorAndArgument) {
    // Selector 4 answers 1 only for arguments 0 to 2, while selector 0x7940 answers 1 whatever the
    // argument.
    struct Case {
        uint32_t selector, argument, answer;
    } cases[] = {
        {0, 0, 0x00020000},          {0, 99, 0x00020000},
        {1, 0, 0x00010004},          {2, 0, 1},
        {3, 0, 1},                   {4, 0, 1},
        {4, 1, 1},                   {4, 2, 1},
        {4, 3, 0},                   {4, 0xFFFFFFFF, 0},
        {5, 0, 0},                   {5, 1, 0},
        {0x7940, 0, 1},              {0x7940, 0xFFFFFFFF, 1},
        {0x7941, 0, 0},              {0x7939, 0, 0},
        {0xFFFFFFFF, 0, 0},          {0x100, 1, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(answerGestalt(c.selector, c.argument), c.answer)
            << "selector " << c.selector << " argument " << c.argument;
    }
}

}  // namespace
