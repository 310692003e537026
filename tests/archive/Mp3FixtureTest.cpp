/*
 * Checks the fixture that other tests take as their reference: recordings whose audio carries a
 * time code, so the time of day can be read back from any decoded position. The parameterised test
 * encodes one recording per format, decodes it and compares the time read at several offsets, from
 * the samples in memory and straight from the file. The second test covers series of adjoining
 * files, tag size, decoded length and both name layouts.
 */
#include "support/Mp3Fixture.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

const QDateTime k1400(QDate(2016, 3, 1), QTime(14, 0), Qt::UTC);

struct Format
{
    int sampleRate;
    int channels;
    int bitRate;
    bool infoTag;
};

class Mp3FixtureFormats : public ::testing::TestWithParam<Format>
{
};

// The time code survives encoding in every format the tests use, to within
// a few milliseconds anywhere in the file.
TEST_P(Mp3FixtureFormats, TimeCodeReadsBackAfterEncoding)
{
    const Format f = GetParam();
    QTemporaryDir dir;
    Mp3Fixture fx(dir.path());
    // Starting at 13:59:59 makes the time code cross an hour after one second, so hour, minute and
    // second all change within the file.
    const QString path = fx.write({.start = k1400.addSecs(-1),
                                   .seconds = 4,
                                   .sampleRate = f.sampleRate,
                                   .channels = f.channels,
                                   .bitRate = f.bitRate,
                                   .infoTag = f.infoTag});
    EXPECT_EQ(QFileInfo(path).fileName(), "010316135959a010316140003.mp3");

    const Mp3Fixture::Pcm pcm = Mp3Fixture::decode(path);
    EXPECT_EQ(pcm.sampleRate, f.sampleRate);
    EXPECT_EQ(pcm.channels, f.channels);
    // Without the Info tag the decoder keeps the encoder and decoder delay
    // (576 + 529 samples) in front and the padding at the end.
    const std::int64_t delay = f.infoTag ? 0 : 1105;
    // With the tag the length is exact, 176400 samples at 44100 Hz. Without it the end padding
    // comes on top of the delay, so just a lower bound can be given: more than 177505.
    if (f.infoTag)
        EXPECT_EQ(std::int64_t(pcm.mono.size()), 4 * f.sampleRate);
    else
        EXPECT_GT(std::int64_t(pcm.mono.size()), 4 * f.sampleRate + delay);

    // Seconds since midnight for 13:59:59, that is 50399.
    const double start = 14 * 3600 - 1;
    // 0.9999 and 1.0 lie on either side of the hour change, where a misread field would show as a
    // jump of a second or more.
    for (double at : {0.0, 0.3, 0.9999, 1.0, 2.5, 3.6}) {
        // The cast drops the fraction, 0.9999 giving sample 44095 at 44100 Hz. The expected time
        // is worked out from this offset and not from the wished second, so the rounding adds no
        // error.
        const auto offset = std::int64_t(at * f.sampleRate);
        const auto t = Mp3Fixture::timeCodeAt(pcm, offset + delay);
        ASSERT_TRUE(t.has_value()) << at;
        // 3 ms is about 132 samples at 44100 Hz and 66 at 22050 Hz.
        EXPECT_NEAR(*t, start + double(offset) / f.sampleRate, 0.003) << at;
        // Reading from the file decodes only around the offset, after a seek.
        const auto direto = Mp3Fixture::timeCodeAt(path, offset + delay);
        ASSERT_TRUE(direto.has_value()) << at;
        // Tighter than the bound above, as both reads see the same encoded audio and should differ
        // by little more than the seek.
        EXPECT_NEAR(*direto, *t, 0.0005) << at;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, Mp3FixtureFormats,
                         ::testing::Values(Format{44100, 2, 128, true}, Format{48000, 1, 64, true},
                                           Format{22050, 1, 64, true},
                                           Format{44100, 2, 128, false}),
                         [](const auto &info) {
                             // The Info suffix is needed: the first and last formats differ in
                             // nothing else, and test names must be unique.
                             const Format &f = info.param;
                             return "Hz" + std::to_string(f.sampleRate) + "_Ch" +
                                    std::to_string(f.channels) + "_Kbps" +
                                    std::to_string(f.bitRate) + (f.infoTag ? "_Info" : "_NoInfo");
                         });

TEST(Mp3Fixture, SeriesJoinsAndNamesBothLayoutsAndTags)
{
    QTemporaryDir dir;
    Mp3Fixture fx(dir.path());
    const QStringList paths = fx.writeSeries({.start = k1400, .seconds = 2, .id3v2Bytes = 4096}, 2);
    ASSERT_EQ(paths.size(), 2);
    EXPECT_EQ(QFileInfo(paths[0]).fileName(), "010316140000a010316140002.mp3");
    EXPECT_EQ(QFileInfo(paths[1]).fileName(), "010316140002a010316140004.mp3");
    // The same recording without the tag, under its own name. The sizes differ by exactly the
    // bytes asked for, so 4096 is the whole tag, its header included.
    EXPECT_EQ(QFileInfo(paths[1]).size() -
                  QFileInfo(fx.write({.start = k1400, .seconds = 2, .name = "x.mp3"})).size(),
              4096);
    // Sample 22050 is half a second into a file that starts at 14:00:02, hence 2.5; the tag in
    // front must not shift the audio.
    const auto t = Mp3Fixture::timeCodeAt(paths[1], 22050);
    ASSERT_TRUE(t.has_value());
    EXPECT_NEAR(*t, 14 * 3600 + 2.5, 0.003);
    EXPECT_EQ(Mp3Fixture::decodedLength(paths[1]), 2 * 44100);
    // 900 seconds are 15 minutes; the shorter layout drops the seconds from both stamps.
    EXPECT_EQ(Mp3Fixture::recordingName(k1400, 900, Mp3Fixture::Layout::Minutes25),
              "0103161400a0103161415.mp3");
    EXPECT_EQ(Mp3Fixture::recordingName(k1400, 900, Mp3Fixture::Layout::Seconds29),
              "010316140000a010316141500.mp3");
}

} // namespace
