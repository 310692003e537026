#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

// Real MP3 recordings for tests, made at test time with `lame`.
//
// The signal is a pure function of the wall-clock time, so consecutive
// recordings join without a seam and any decoded sample can be traced back to
// the moment it stands for. Each second of the day carries:
//   0-20 ms   a chirp (600-3600 Hz) marking the exact start of the second;
//   50-850 ms 20 tones of 40 ms (1200 Hz = 0, 2400 Hz = 1): the second of the
//             day in 17 bits, most significant first, then (second % 7) in 3;
//   the rest  silence.
// timeCodeAt() finds the nearest chirp by correlation (sub-millisecond after
// an MP3 round trip), reads the bits and returns the time of day.
//
//   Mp3Fixture fx(dir.path());
//   QString path = fx.write({.start = QDateTime({2016, 3, 1}, {14, 0}), .seconds = 5});
//   auto pcm = Mp3Fixture::decode(path);
//   auto t = Mp3Fixture::timeCodeAt(pcm, 0);   // 14 * 3600 seconds
class Mp3Fixture
{
public:
    enum class Layout { Minutes25, Seconds29 };

    struct Recording
    {
        QDateTime start{};  // wall clock (its Qt::TimeSpec is ignored)
        double seconds = 5; // length; fractions allowed
        int sampleRate = 44100;
        int channels = 2;  // 1 = mono, 2 = joint stereo
        int bitRate = 128; // kbit/s, constant
        bool vbr = false;  // variable bit rate (lame -V 4) instead; bitRate unused
        Layout layout = Layout::Seconds29;
        QString name{};      // explicit file name; empty = named by the layout
        bool infoTag = true; // false: no LAME/Info frame (lame -t)
        int id3v2Bytes = 0;  // total size of an ID3v2 tag put in front; 0 = none
    };

    explicit Mp3Fixture(QString folder);

    // Encodes the recording into the folder; returns its full path.
    // Throws std::runtime_error when lame is missing or fails.
    QString write(const Recording &r) const;
    // count recordings, each starting where the previous one ends.
    QStringList writeSeries(Recording first, int count) const;
    // An empty file (enough where only the name matters); returns its path.
    QString touch(const QString &name) const;

    // File name of a recording from start to start + seconds in a layout
    // (a 25-character name drops the seconds).
    static QString recordingName(const QDateTime &start, double seconds, Layout layout);

    // Raw signal: `frames` sample frames (16-bit, interleaved) from `start`.
    static std::vector<std::int16_t> synthesize(const QDateTime &start, std::int64_t frames,
                                                int sampleRate, int channels);

    // Decoded audio (gapless), mixed to one channel.
    struct Pcm
    {
        int sampleRate = 0;
        int channels = 0;
        std::int64_t first = 0;  // file offset (sample frames) of mono[0]
        std::vector<float> mono; // -1..1
    };
    // Decodes `count` sample frames from `from` (count < 0: to the end).
    // Throws std::runtime_error when the file cannot be decoded.
    static Pcm decode(const QString &path, std::int64_t from = 0, std::int64_t count = -1);
    // Decoded length of the whole file in sample frames.
    static std::int64_t decodedLength(const QString &path);

    // Time of day (seconds since midnight, with fraction) heard at file offset
    // `offset` (sample frames); nullopt when no intact second marker lies
    // within about a second of it inside the decoded data.
    static std::optional<double> timeCodeAt(const Pcm &pcm, std::int64_t offset);
    // Same, decoding only the part of the file it needs.
    static std::optional<double> timeCodeAt(const QString &path, std::int64_t offset);

    // Seconds since midnight of a wall-clock time (ms precision).
    static double secondsOfDay(const QDateTime &t);

private:
    QString m_folder;
};
