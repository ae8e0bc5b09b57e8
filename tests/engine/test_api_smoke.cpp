/*
 * Creates one engine instance, checks its version string, then destroys it.
 */
#include "phre33.h"
#include <gtest/gtest.h>

TEST(EngineApi, InstancesAreCreatedAndDestroyed)
{
    int id = CreateIPhreeqc();
    ASSERT_GE(id, 0);
    EXPECT_NE(Dll_VERS(), nullptr);
    EXPECT_EQ(DestroyIPhreeqc(id), 0);
}
