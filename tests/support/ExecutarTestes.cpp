#include "support/ExecutarTestes.h"

#include <gtest/gtest.h>

#include <iostream>

int ExecutarTestes()
{
    const int status = RUN_ALL_TESTS();
    const testing::UnitTest &u = *testing::UnitTest::GetInstance();
    if (u.skipped_test_count() == 0)
        return status;
    std::cerr << "FAILED: " << u.skipped_test_count()
              << " test(s) skipped; a test that cannot run is a failure:\n";
    for (int i = 0; i < u.total_test_suite_count(); ++i) {
        const testing::TestSuite &suite = *u.GetTestSuite(i);
        for (int j = 0; j < suite.total_test_count(); ++j)
            if (const testing::TestInfo &t = *suite.GetTestInfo(j); t.result()->Skipped())
                std::cerr << "  " << suite.name() << "." << t.name() << "\n";
    }
    return 1;
}
