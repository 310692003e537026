#include "support/ExecutarTestes.h"

#include <gtest/gtest.h>

namespace {

// Called before the result printer (GoogleTest reports a test's end to the
// listeners in reverse order), so the test is printed and counted as failed.
class TPuladoFalha : public testing::EmptyTestEventListener
{
    void OnTestEnd(const testing::TestInfo &teste) override
    {
        if (teste.result()->Skipped())
            ADD_FAILURE() << "skipped; a test that cannot run is a failure";
    }
};

} // namespace

int ExecutarTestes()
{
    testing::UnitTest::GetInstance()->listeners().Append(new TPuladoFalha);
    return RUN_ALL_TESTS();
}
