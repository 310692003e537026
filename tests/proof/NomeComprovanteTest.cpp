/*
 * Checks the stem of a proof's file names: description, then both dates as dd-MM-yy, even for a
 * single day, with a slash turned into a hyphen.
 */
#include "proof/NomeComprovante.h"

#include <gtest/gtest.h>

namespace {

TEST(NomeComprovanteTest, StemFromTheDescriptionAndThePeriod)
{
    EXPECT_EQ(comprovante::RaizComprovante("Loja Azul - ", QDate(2016, 3, 1), QDate(2016, 3, 31)),
              "Loja Azul - Comprovante 01-03-16 a 31-03-16");
    EXPECT_EQ(comprovante::RaizComprovante("AC/DC ", QDate(2016, 3, 1), QDate(2016, 3, 1)),
              "AC-DC Comprovante 01-03-16 a 01-03-16")
        << "a separator would put the proof in another folder";
}

} // namespace
