// Test entry: the run time is started as the installer starts it, then the tests run.
#include <gtest/gtest.h>

#include "platform/runtime.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    rt::InitRuntime();
    return RUN_ALL_TESTS();
}
