/*
 * Generates a time-coded signal, pipes it to lame and reads the code back from decoded audio.
 * write() looks in the fixture cache first and only on a miss runs synthesize(), the encoder and
 * the optional tag step. On the way back, decode() yields mono samples, findMarker() locates a
 * chirp, readSecond() reads the bits after it, and timeCodeAt() corrects for the distance to the
 * requested offset. Generator and reader share the constants below, so a change to them alters
 * both sides at once.
 */
#include "support/Mp3Fixture.h"

#include "common/Mpg123.h"
#include "support/CacheFixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace {

constexpr double kChirpSeconds = 0.020;
constexpr double kChirpFrom = 600, kChirpTo = 3600;
constexpr double kChirpAmplitude = 0.7;
constexpr double kBitsStart = 0.050, kBitSeconds = 0.040;
constexpr double kToneZero = 1200, kToneOne = 2400;
constexpr double kToneAmplitude = 0.35;
// 17 bits reach 131071, enough for the 86400 seconds of a day, and 3 bits hold the remainders 0 to
// 6.
constexpr int kSecondBits = 17, kCheckBits = 3, kBits = kSecondBits + kCheckBits;
constexpr int kSecondsPerDay = 86400;

// A raised-cosine window over x from 0 to 1: zero at both ends and 1 in the middle. It fades
// chirps and tones in and out, since hard edges would spread energy over other frequencies.
double hann(double x)
{
    return 0.5 * (1 - std::cos(2 * std::numbers::pi * x));
}

// Example: second 50401 (14:00:01) leaves remainder 1, so the code is 50401 * 8 + 1 = 403209.
std::uint32_t codeOf(int second)
{
    return (std::uint32_t(second) << kCheckBits) | std::uint32_t(second % 7);
}

double chirp(double u)
{
    // The pitch rises by k = 3000 / 0.020 = 150000 Hz per second. The phase is the integral of the
    // pitch, hence the half in k * u * u / 2.
    const double k = (kChirpTo - kChirpFrom) / kChirpSeconds;
    return kChirpAmplitude * hann(u / kChirpSeconds) *
           std::sin(2 * std::numbers::pi * (kChirpFrom * u + k * u * u / 2));
}

// The signal at u seconds into second `second` of the day.
double signalAt(int second, double u)
{
    if (u < kChirpSeconds)
        return chirp(u);
    const double b = u - kBitsStart;
    // Covers both silences: the gap between chirp and first bit, where b is negative, and the rest
    // of the second after the last bit.
    if (b < 0 || b >= kBits * kBitSeconds)
        return 0;
    const int k = int(b / kBitSeconds);
    const double v = b - k * kBitSeconds;
    // Bit k = 0 is the highest of the 20, so the shift starts at 19; readSecond() rebuilds the
    // code in the same order.
    const bool one = (codeOf(second) >> (kBits - 1 - k)) & 1u;
    return kToneAmplitude * hann(v / kBitSeconds) *
           std::sin(2 * std::numbers::pi * (one ? kToneOne : kToneZero) * v);
}

QString lamePath()
{
    const QString env = qEnvironmentVariable("ZELTA_LAME");
    // ZELTA_LAME names the encoder outright and is not looked up; PATH is searched only when it is
    // unset or empty.
    const QString path = env.isEmpty() ? QStandardPaths::findExecutable("lame") : env;
    if (path.isEmpty())
        throw std::runtime_error("Mp3Fixture: lame not found on PATH");
    return path;
}

// Makes an ID3v2.3 tag of exactly `total` bytes, but at least the 10 of its header. Bytes not
// written stay zero and serve as padding.
QByteArray id3v2Tag(int total)
{
    QByteArray tag(std::max(total, 10), '\0');
    tag.replace(0, 4, QByteArray("ID3\x03", 4));
    const int body = tag.size() - 10;
    // The tag size excludes the header and is stored with 7 bits per byte. For total = 300 the
    // body is 290, stored as 0, 0, 2, 34 (2 * 128 + 34).
    for (int i = 0; i < 4; ++i)
        tag[6 + i] = char((body >> (7 * (3 - i))) & 0x7f);
    // The leading zero byte states the text encoding. With it the title takes 11 bytes and its
    // frame 21, so a tag shorter than 31 bytes carries padding only.
    const QByteArray title = QByteArray(1, '\0') + "Mp3Fixture";
    if (body >= 10 + title.size()) {
        QByteArray frame = "TIT2";
        // Unlike the tag size, a version 3 frame size uses all 8 bits of each byte.
        for (int i = 3; i >= 0; --i)
            frame += char((title.size() >> (8 * i)) & 0xff);
        frame += QByteArray(2, '\0') + title;
        tag.replace(10, frame.size(), frame);
    }
    return tag;
}

// Goertzel's algorithm: the power of one frequency in n samples, from a two-term recurrence. It is
// cheaper than a full transform when just two tones matter.
double goertzel(const float *x, int n, double freq, int sampleRate)
{
    const double w = 2 * std::numbers::pi * freq / sampleRate;
    const double c = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (int i = 0; i < n; ++i) {
        const double s0 = x[i] + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - c * s1 * s2;
}

// Second of the day coded after the marker at index m; nullopt when the bits
// are incomplete, unclear or fail their check.
std::optional<int> readSecond(const Mp3Fixture::Pcm &pcm, std::int64_t m)
{
    const int sr = pcm.sampleRate;
    // Only the middle half of each bit is measured, from 10 to 30 ms into it, which avoids the
    // faded edges and tolerates a marker found slightly off. At 44100 Hz that is 882 samples.
    const int n = int(std::lround(kBitSeconds / 2 * sr));
    std::uint32_t code = 0;
    for (int k = 0; k < kBits; ++k) {
        const std::int64_t at =
            m + std::llround((kBitsStart + k * kBitSeconds + kBitSeconds / 4) * sr);
        if (at < 0 || at + n > std::int64_t(pcm.mono.size()))
            return std::nullopt;
        const double p0 = goertzel(&pcm.mono[at], n, kToneZero, sr);
        const double p1 = goertzel(&pcm.mono[at], n, kToneOne, sr);
        // One tone must have at least four times the power of the other, that is twice the
        // amplitude, or the bit counts as unclear.
        if (std::max(p0, p1) < 4 * std::min(p0, p1))
            return std::nullopt;
        code = (code << 1) | (p1 > p0 ? 1u : 0u);
    }
    const int second = int(code >> kCheckBits);
    // The range test is needed because 17 bits can also hold values past the end of the day.
    if (second >= kSecondsPerDay || int(code & 7u) != second % 7)
        return std::nullopt;
    return second;
}

// Index of the best chirp match with its start in [from, to]; nullopt when
// nothing there looks like a marker.
std::optional<std::int64_t> findMarker(const Mp3Fixture::Pcm &pcm, std::int64_t from,
                                       std::int64_t to)
{
    const int sr = pcm.sampleRate;
    std::vector<float> tpl(std::size_t(std::lround(kChirpSeconds * sr)));
    double tplEnergy = 0;
    for (std::size_t i = 0; i < tpl.size(); ++i) {
        tpl[i] = float(chirp(double(i) / sr));
        tplEnergy += double(tpl[i]) * tpl[i];
    }
    const auto len = std::int64_t(tpl.size());
    from = std::max<std::int64_t>(from, 0);
    // The last start must leave room for a whole chirp, so correlation() never reads beyond the
    // data. Data shorter than a chirp makes `to` negative and ends the search just below.
    to = std::min<std::int64_t>(to, std::int64_t(pcm.mono.size()) - len);
    if (to < from)
        return std::nullopt;

    const float *x = pcm.mono.data();
    auto correlation = [&](std::int64_t lag) {
        double dot = 0, energy = 0;
        for (std::int64_t i = 0; i < len; ++i) {
            dot += double(x[lag + i]) * tpl[i];
            energy += double(x[lag + i]) * x[lag + i];
        }
        // Dividing by both energies makes the result independent of loudness: 1 is a perfect
        // match. Digital silence has no energy and gives 0 instead of a division by zero.
        return energy > 0 ? dot / std::sqrt(energy * tplEnergy) : 0.0;
    };
    // Coarse pass every few samples (the peak is wider than that), then refine.
    constexpr int step = 3;
    std::int64_t best = from;
    double bestValue = -1;
    for (std::int64_t lag = from; lag <= to; lag += step) {
        const double c = correlation(lag);
        if (c > bestValue) {
            bestValue = c;
            best = lag;
        }
    }
    const std::int64_t coarse = best;
    // Tries each sample within 3 of the coarse peak, still inside the allowed range. `coarse` is a
    // copy because `best` moves during the loop.
    for (std::int64_t lag = std::max(from, coarse - step); lag <= std::min(to, coarse + step);
         ++lag) {
        const double c = correlation(lag);
        if (c > bestValue) {
            bestValue = c;
            best = lag;
        }
    }
    // The search always has some best position, so a weak one must be rejected here or noise would
    // pass as a marker.
    if (bestValue < 0.6)
        return std::nullopt;
    return best;
}

} // namespace

Mp3Fixture::Mp3Fixture(QString folder) : m_folder(std::move(folder)) {}

double Mp3Fixture::secondsOfDay(const QDateTime &t)
{
    return t.time().msecsSinceStartOfDay() / 1000.0;
}

QString Mp3Fixture::recordingName(const QDateTime &start, double seconds, Layout layout)
{
    // The same date and clock time are taken as UTC, so a daylight saving change cannot shift the
    // end. Five seconds from 14:00:00 on 1 March 2016 give 010316140000a010316140005.mp3.
    const QDateTime s(start.date(), start.time(), Qt::UTC);
    const QDateTime e = s.addMSecs(std::llround(seconds * 1000));
    const QString f = layout == Layout::Minutes25 ? "ddMMyyHHmm" : "ddMMyyHHmmss";
    return s.toString(f) + "a" + e.toString(f) + ".mp3";
}

std::vector<std::int16_t> Mp3Fixture::synthesize(const QDateTime &start, std::int64_t frames,
                                                 int sampleRate, int channels)
{
    std::vector<std::int16_t> out(std::size_t(frames * channels));
    // Time of frame n in units of 1/(1000 * sampleRate) s, kept in integers so
    // that markers fall on the same samples whatever the recording's start.
    const std::int64_t unit = 1000LL * sampleRate;
    // Milliseconds times the rate are already in that unit, and each frame adds 1000. At 44100 Hz
    // a second is 44100000 units, so no rounding builds up over a long recording.
    const std::int64_t t0 = std::int64_t(start.time().msecsSinceStartOfDay()) * sampleRate;
    for (std::int64_t n = 0; n < frames; ++n) {
        const std::int64_t t = t0 + n * 1000;
        const std::int64_t second = t / unit;
        const double u = double(t - second * unit) / unit;
        // Past midnight the count goes on beyond 86399; the remainder brings it back to second 0
        // of the next day.
        const double v = signalAt(int(second % kSecondsPerDay), u);
        const auto s = std::int16_t(std::lround(std::clamp(v, -1.0, 1.0) * 32767));
        for (int c = 0; c < channels; ++c)
            out[std::size_t(n * channels + c)] = s;
    }
    return out;
}

QString Mp3Fixture::touch(const QString &name) const
{
    const QString path = QDir(m_folder).filePath(name);
    // Opening for writing also empties a file that already has this name.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error("Mp3Fixture: cannot create " + path.toStdString());
    return path;
}

namespace {

QByteArray chaveCache(const Mp3Fixture::Recording &r)
{
    // Holds the inputs that shape the file's bytes; name and layout are left out since they only
    // decide where it goes. The 17 digits keep different lengths apart. A change to the signal or
    // the fixed encoder options does not show here and needs a new kVersao in CacheFixtures.cpp.
    return QStringLiteral("mp3|%1|%2|%3|%4|%5|%6|%7|%8")
        .arg(r.start.toString(Qt::ISODateWithMs))
        .arg(r.seconds, 0, 'g', 17)
        .arg(r.sampleRate)
        .arg(r.channels)
        .arg(r.bitRate)
        .arg(r.vbr)
        .arg(r.infoTag)
        .arg(r.id3v2Bytes)
        .toUtf8();
}

} // namespace

QString Mp3Fixture::write(const Recording &r) const
{
    const QString name = r.name.isEmpty() ? recordingName(r.start, r.seconds, r.layout) : r.name;
    const QString path = QDir(m_folder).filePath(name);
    const QString noCache = cachefixtures::Caminho(chaveCache(r));
    // The lambda runs only when no kept copy can be used. If it throws, Obter() never gets to keep
    // the file, so a failed encoding does not enter the cache.
    cachefixtures::Obter(noCache, path, [&] {
        const auto frames = std::llround(r.seconds * r.sampleRate);
        const std::vector<std::int16_t> pcm = synthesize(r.start, frames, r.sampleRate, r.channels);

        const QString khz = QString::number(r.sampleRate / 1000.0);
        // The input is raw samples without a header, so rate, sign, byte order and width must be
        // stated. Resampling to the same rate stops lame from choosing a lower one for small bit
        // rates.
        QStringList args{"-r",
                         "--signed",
                         "--little-endian",
                         "--bitwidth",
                         "16",
                         "-s",
                         khz,
                         "--resample",
                         khz,
                         "-m",
                         r.channels == 1 ? "m" : "j",
                         "--noreplaygain",
                         "--quiet"};
        if (r.vbr)
            args << "-V"
                 << "4";
        else
            args << "-b" << QString::number(r.bitRate) << "--cbr";
        if (!r.infoTag)
            args << "-t";
        args << "-" << path;

        QProcess lame;
        lame.start(lamePath(), args);
        if (!lame.waitForStarted())
            throw std::runtime_error("Mp3Fixture: cannot start lame: " +
                                     lame.errorString().toStdString());
        const char *data = reinterpret_cast<const char *>(pcm.data());
        const qint64 bytes = qint64(pcm.size() * sizeof(std::int16_t));
        constexpr qint64 chunk = 1 << 20;
        // Feeds 1 MiB at a time and drains it before the next, so QProcess does not buffer a
        // second copy of a long recording.
        for (qint64 at = 0; at < bytes; at += chunk) {
            lame.write(data + at, std::min(chunk, bytes - at));
            while (lame.bytesToWrite() > 0)
                lame.waitForBytesWritten(-1);
        }
        // Closing its input tells lame that the audio is complete; without this it would wait for
        // more and never finish.
        lame.closeWriteChannel();
        lame.waitForFinished(-1);
        if (lame.exitStatus() != QProcess::NormalExit || lame.exitCode() != 0)
            throw std::runtime_error("Mp3Fixture: lame failed for " + path.toStdString() + ": " +
                                     lame.readAllStandardError().toStdString());

        if (r.id3v2Bytes > 0) {
            QFile f(path);
            if (!f.open(QIODevice::ReadWrite))
                throw std::runtime_error("Mp3Fixture: cannot reopen " + path.toStdString());
            // The whole audio is read before the rewrite from position 0. Tag plus audio is longer
            // than the old content, so nothing of it is left at the end.
            const QByteArray audio = f.readAll();
            f.seek(0);
            f.write(id3v2Tag(r.id3v2Bytes) + audio);
        }
    });
    return path;
}

QStringList Mp3Fixture::writeSeries(Recording first, int count) const
{
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        paths << write(first);
        // `first` is a copy, so the caller's recording keeps its start. Its name should be empty:
        // an explicit one would send each recording to the same path.
        first.start = first.start.addMSecs(std::llround(first.seconds * 1000));
    }
    return paths;
}

namespace {

// Opens a file for 16-bit output at its own rate; throws naming the file.
void openForPcm(TMpg123 &mh, const QString &path, long &rate, int &channels)
{
    int encoding = 0;
    // Clears the accepted formats, then allows each rate with signed 16-bit samples only. The
    // decoder thus keeps the file's rate, and the int16_t buffers of readFrames() fit.
    mpg123_format_none(mh.get());
    const long *rates = nullptr;
    std::size_t count = 0;
    mpg123_rates(&rates, &count);
    for (std::size_t i = 0; i < count; ++i)
        mpg123_format(mh.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (!mh.abre(path) || mpg123_getformat(mh.get(), &rate, &channels, &encoding) != MPG123_OK)
        throw std::runtime_error("Mp3Fixture: cannot decode " + path.toStdString() + ": " +
                                 mh.erro().toStdString());
}

// Reads up to `count` frames (count < 0: all), handing each block to sink.
template <typename Sink> void readFrames(TMpg123 &mh, int channels, std::int64_t count, Sink sink)
{
    std::vector<std::int16_t> buf(std::size_t(8192 * channels));
    // A negative count never reaches zero, so reading then goes on until the decoder stops.
    while (count != 0) {
        std::size_t done = 0;
        const int rc = mpg123_read(mh.get(), buf.data(), buf.size() * sizeof(std::int16_t), &done);
        std::int64_t frames = std::int64_t(done / sizeof(std::int16_t)) / channels;
        if (count > 0)
            frames = std::min(frames, count);
        // The block is handed over before the return code is checked, because the final read can
        // deliver samples together with the end of the stream.
        sink(buf.data(), frames);
        if (count > 0)
            count -= frames;
        // A format notice is not the end: it can come before the audio, so the loop carries on.
        if (rc != MPG123_OK && rc != MPG123_NEW_FORMAT)
            break;
    }
}

} // namespace

Mp3Fixture::Pcm Mp3Fixture::decode(const QString &path, std::int64_t from, std::int64_t count)
{
    TMpg123 mh;
    long rate = 0;
    Pcm pcm;
    openForPcm(mh, path, rate, pcm.channels);
    pcm.sampleRate = int(rate);
    if (from > 0) {
        const auto at = mpg123_seek(mh.get(), off_t(from), SEEK_SET);
        // A failed seek returns no samples, though rate and channels are already filled in.
        if (at < 0)
            return pcm;
        pcm.first = at;
    }
    if (count > 0)
        pcm.mono.reserve(std::size_t(count));
    readFrames(mh, pcm.channels, count, [&](const std::int16_t *s, std::int64_t frames) {
        for (std::int64_t i = 0; i < frames; ++i) {
            int sum = 0;
            for (int c = 0; c < pcm.channels; ++c)
                sum += s[i * pcm.channels + c];
            // Averages the channels and scales to -1..1; summing in an int keeps two loud channels
            // from overflowing 16 bits.
            pcm.mono.push_back(float(sum) / (32768.0f * pcm.channels));
        }
    });
    return pcm;
}

std::int64_t Mp3Fixture::decodedLength(const QString &path)
{
    TMpg123 mh;
    long rate = 0;
    int channels = 0;
    openForPcm(mh, path, rate, channels);
    std::int64_t total = 0;
    // Counts what is really decoded instead of relying on a length stated in the file.
    readFrames(mh, channels, -1,
               [&](const std::int16_t *, std::int64_t frames) { total += frames; });
    return total;
}

std::optional<double> Mp3Fixture::timeCodeAt(const Pcm &pcm, std::int64_t offset)
{
    if (pcm.sampleRate <= 0)
        return std::nullopt;
    const std::int64_t sr = pcm.sampleRate;
    // Turns the file offset into an index into mono, which may start later in the file.
    const std::int64_t i = offset - pcm.first;
    const auto marker = std::llround(kChirpSeconds * sr);
    auto at = [&](std::int64_t m) -> std::optional<double> {
        const auto second = readSecond(pcm, m);
        if (!second)
            return std::nullopt;
        // A marker after the offset makes i - m negative. With second 50400 found 22050 samples
        // later at 44100 Hz, the result is 50399.5.
        const double t = *second + double(i - m) / sr;
        // Adding a day first keeps the value positive: a quarter second before the marker of
        // second 0 gives 86399.75, not -0.25.
        return std::fmod(t + kSecondsPerDay, kSecondsPerDay);
    };
    // The next second's marker, else the one before (near the end of the data).
    if (const auto m = findMarker(pcm, i, i + sr))
        if (const auto t = at(*m))
            return t;
    // Also reached when a later marker was found but its bits were not readable. The window goes
    // back one second plus a chirp length, so the previous marker falls inside it.
    if (const auto m = findMarker(pcm, i - sr - marker, i))
        return at(*m);
    return std::nullopt;
}

std::optional<double> Mp3Fixture::timeCodeAt(const QString &path, std::int64_t offset)
{
    // Decoding zero frames opens the file just to learn its rate.
    const int sr = decode(path, 0, 0).sampleRate;
    // Looking back 1.1 s covers the previous marker with its chirp. Two seconds ahead hold a
    // marker up to 1 s away and the 850 ms it needs to be read.
    const std::int64_t from = std::max<std::int64_t>(0, offset - sr * 11 / 10);
    return timeCodeAt(decode(path, from, offset - from + 2 * sr), offset);
}
