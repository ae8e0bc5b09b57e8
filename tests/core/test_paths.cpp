/*
 * Checks that JoinPath puts exactly one slash between folder and name, and none for an empty
 * folder.
 */
#include "paths.h"
#include <gtest/gtest.h>

TEST(JoinPath, JoinsWithOneSlash)
{
    EXPECT_EQ(JoinPath("", "a.txt"), "a.txt");
    EXPECT_EQ(JoinPath("/tmp/x", "a.txt"), "/tmp/x/a.txt");
    EXPECT_EQ(JoinPath("/tmp/x/", "a.txt"), "/tmp/x/a.txt");
}
