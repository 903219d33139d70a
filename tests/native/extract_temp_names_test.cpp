// The extractor's temporary names: what the next installation may clear as a killed run's
// leftovers, and nothing else.
#include <gtest/gtest.h>

#include <string>

#include "platform/zip/temp_names.h"

namespace {

TEST(IsExtractorTempName, OnlyThePrefixTheProcessIdAndTheRunningNumber) {
    for (const char* name : {".zip-part-1234-0", ".zip-part-1-99999999999", ".zip-part-0-0"})
        EXPECT_TRUE(zip::IsExtractorTempName(name)) << name;
    for (const char* name : {"", ".zip-part-", ".zip-part-12", ".zip-part-12-", ".zip-part--3", ".zip-part-12-3x",
                             ".zip-part-12-3.dll", ".zip-part-a-1", "x.zip-part-1-2", ".ZIP-PART-1-2",
                             ".zip-part-1-2-3", "velcore.zip", ".zip-part-1 -2", ".zip-part-+1-2"})
        EXPECT_FALSE(zip::IsExtractorTempName(name)) << name;
}

}  // namespace
