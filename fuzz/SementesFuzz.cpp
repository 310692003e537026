// Writes the harnesses' seed corpora from the project's own fixtures: short
// recordings made by lame (Mp3Fixture), WAV files of every accepted coding,
// recording names, settings files, SHA-256 lists, a length cache and index
// entries.
//   zelta_sementes_fuzz FOLDER   (one subfolder per harness)
#include "archive/NomeGravacao.h"
#include "support/Mp3Fixture.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <cstdio>
#include <stdexcept>

namespace {

// Makes the missing folders and replaces an older seed of the same name. A failure throws, and
// main() turns it into exit code 1.
void Gravar(const QString &pasta, const QString &nome, const QByteArray &dados)
{
    QDir().mkpath(pasta);
    QFile f(pasta + '/' + nome);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(dados) != dados.size())
        throw std::runtime_error("cannot write " + f.fileName().toStdString());
}

QByteArray Ler(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + caminho.toStdString());
    return f.readAll();
}

// A literal's bytes, NULs included.
template <std::size_t N> QByteArray Bytes(const char (&texto)[N])
{
    // N counts the literal's closing NUL, which is dropped. The explicit length keeps the NULs
    // inside, where a plain conversion from const char * would stop at the first.
    return QByteArray(texto, N - 1);
}

// Appends `valor` in little-endian order whatever the host's. Callers name T because it sets the
// width written: Anexar<quint16>(b, 1) adds two bytes, not an int's four.
template <typename T> void Anexar(QByteArray &b, T valor)
{
    char bytes[sizeof(T)];
    qToLittleEndian(valor, bytes);
    b.append(bytes, sizeof(T));
}

// A RIFF/WAVE file of `quadros` frames of a ramp; `extensivel` puts the
// coding in the extensible layout.
QByteArray Wav(quint16 codigo, quint16 canais, quint32 taxa, quint16 bits, int quadros,
               bool extensivel)
{
    QByteArray fmt;
    // 0xFFFE announces the extensible layout; the real coding then goes in the first two bytes of
    // the sub-format below.
    Anexar<quint16>(fmt, extensivel ? 0xFFFE : codigo);
    Anexar<quint16>(fmt, canais);
    Anexar<quint32>(fmt, taxa);
    // Bytes per second, then bytes per frame: two channels of 16 bits at 11025 Hz give 44100 and
    // 4.
    Anexar<quint32>(fmt, taxa * canais * bits / 8);
    Anexar<quint16>(fmt, quint16(canais * bits / 8));
    Anexar<quint16>(fmt, bits);
    if (extensivel) {
        // The 22 bytes that follow: valid bits (2), channel mask (4) and sub-format (16), of which
        // the last 14 are fixed. The chunk grows from 16 to 40 bytes.
        Anexar<quint16>(fmt, 22);
        Anexar<quint16>(fmt, bits);
        Anexar<quint32>(fmt, 0);
        Anexar<quint16>(fmt, codigo);
        fmt.append(QByteArray::fromHex("000000001000800000aa00389b71"));
    }
    QByteArray dados;
    // `i` counts samples, not frames. The float codings get the same byte pattern, so their values
    // are just whatever those bits mean.
    for (int i = 0; i < quadros * canais; ++i)
        for (int b = 0; b < bits / 8; ++b)
            dados.append(char((i * 37 + b * 11) & 0xFF));
    QByteArray w("RIFF");
    // Everything after this field: "WAVE", then each chunk with its 8-byte header. For pcm8.wav
    // that is 4 + 24 + 14 + 72 = 114, in a file of 122 bytes.
    Anexar<quint32>(w, quint32(4 + 8 + fmt.size() + 8 + 6 + 8 + dados.size()));
    w += "WAVEfmt ";
    Anexar<quint32>(w, quint32(fmt.size()));
    w += fmt;
    // A chunk between the format and the samples, so a reader must step over it to find the data.
    // Its 6 bytes are even and need no padding.
    w += "LIST";
    Anexar<quint32>(w, 6);
    w += QByteArray("INFOab");
    w += "data";
    Anexar<quint32>(w, quint32(dados.size()));
    return w + dados;
}

void Mp3(const QString &saida, const QString &trabalho)
{
    const Mp3Fixture fx(trabalho);
    const QDateTime inicio({2016, 3, 1}, {14, 0});
    // `nome` is the seed's file name; the recording carries its own in `.name`.
    struct TCaso
    {
        const char *nome;
        Mp3Fixture::Recording r;
    };
    // The rates cover MPEG-1 (44100), MPEG-2 (16000 and 22050) and MPEG-2.5 (8000 and 11025), with
    // mono and stereo, constant and variable bit rate, no info tag, and an ID3v2 tag in front.
    // Short recordings keep the seeds small.
    const TCaso casos[] = {
        {"cbr-info.mp3",
         {.start = inicio,
          .seconds = 0.3,
          .sampleRate = 8000,
          .channels = 1,
          .bitRate = 8,
          .name = "a.mp3"}},
        {"cbr-sem-info.mp3",
         {.start = inicio,
          .seconds = 0.3,
          .sampleRate = 22050,
          .channels = 1,
          .bitRate = 32,
          .name = "b.mp3",
          .infoTag = false}},
        {"vbr.mp3",
         {.start = inicio,
          .seconds = 0.3,
          .sampleRate = 11025,
          .channels = 2,
          .vbr = true,
          .name = "c.mp3"}},
        {"id3.mp3",
         {.start = inicio,
          .seconds = 0.2,
          .sampleRate = 16000,
          .channels = 1,
          .bitRate = 16,
          .name = "d.mp3",
          .id3v2Bytes = 64}},
        {"estereo.mp3",
         {.start = inicio,
          .seconds = 0.15,
          .sampleRate = 44100,
          .channels = 2,
          .bitRate = 32,
          .name = "e.mp3"}},
    };
    for (const TCaso &c : casos) {
        const QByteArray mp3 = Ler(fx.write(c.r));
        Gravar(saida, QString::fromLatin1(c.nome), mp3);
        // Cut short, and with a stretch written over.
        Gravar(saida, QStringLiteral("cortado-") + c.nome, mp3.left(mp3.size() * 2 / 3));
        QByteArray danificado = mp3;
        // Overwrites from a third to half of the file and keeps its length: in 900 bytes, 300 to
        // 449. The frames before and after stay whole, so a decoder has to find its way again.
        for (qsizetype i = danificado.size() / 3; i < danificado.size() / 2; ++i)
            danificado[i] = char(i * 7);
        Gravar(saida, QStringLiteral("danificado-") + c.nome, danificado);
    }
}

void Wavs(const QString &saida)
{
    Gravar(saida, "pcm8.wav", Wav(1, 1, 8000, 8, 64, false));
    Gravar(saida, "pcm16.wav", Wav(1, 2, 11025, 16, 48, false));
    Gravar(saida, "pcm24.wav", Wav(1, 1, 22050, 24, 32, false));
    Gravar(saida, "pcm32-ext.wav", Wav(1, 2, 8000, 32, 16, true));
    Gravar(saida, "float32.wav", Wav(3, 1, 8000, 32, 16, false));
    Gravar(saida, "float64-ext.wav", Wav(3, 1, 8000, 64, 8, true));
    // The samples start at byte 58, so 22 of their 128 bytes remain while the headers still
    // announce them all.
    Gravar(saida, "cortado.wav", Wav(1, 1, 8000, 16, 64, false).left(80));
}

void Nomes(const QString &saida)
{
    // Ten minutes from 23:55:30 end at 00:05:30 on the next day, so the two stamps differ in date
    // as well.
    const QDateTime inicio({2016, 3, 1}, {23, 55, 30}, Qt::UTC);
    Gravar(saida, "25.txt",
           NomeGravacao(inicio, inicio.addSecs(600), TLayoutNome::Minutos25).toUtf8());
    Gravar(saida, "29.txt",
           NomeGravacao(inicio, inicio.addSecs(600), TLayoutNome::Segundos29).toUtf8());
    Gravar(saida, "hora-ruim.txt", QByteArray("010316256100a0103162610.mp3"));
    Gravar(saida, "outro.txt", QByteArray("gravacao.mp3"));
}

void Configuracoes(const QString &saida)
{
    // No NUL here, so the harness takes it all as the file and writes its default value. The
    // tolerance and the process count are there to test the ranges it checks after loading.
    Gravar(saida, "padrao.ini",
           "[GERAL]\r\nPasta Origem=C:\\Gravacoes\r\nTempo Gravacao=10\r\nTempo Antes=15\r\n"
           "Tolerancia Conferencia=99999\r\nProcessos=-3\r\n; comentario\r\n[MACRO]\r\n"
           "Macro=%lame% -b 128\r\n[BANCO]\r\nCaminho= localhost:/dados/radio.fdb \r\n"
           "Usuario=SYSDBA\r\n");
    // The harness splits at the last NUL: the file before it, the value to write after it. This
    // one has bare CR line ends, lower-case keys, Windows-1252 letters and a time that is not a
    // number.
    Gravar(saida, "cp1252.ini",
           Bytes("[geral]\rpasta origem=S\xE3o Paulo\\\xC1udio\r"
                 "tempo depois=abc\r\0valor\xE7\xE3o"));
    // A byte order mark and LF line ends; the value after the NUL has spaces around it, which the
    // harness expects to be trimmed on reading back.
    Gravar(saida, "utf8.ini",
           Bytes("\xEF\xBB\xBF[GERAL]\nPasta Materiais=/m\xC3\xBAsica\n[BANCO]\n"
                 "Caminho=x\n\0 espa\xC3\xA7o "));
}

void Listas(const QString &saida)
{
    // Any 64 hex digits do for a digest here. The first list names the two files the harness
    // creates, one in the text form (two spaces) and one in the binary form (space and asterisk).
    const QByteArray h = QByteArray(64, 'a');
    Gravar(saida, "lista.sha256", h + "  a.mp3\n" + QByteArray(64, '0') + " *b/c.pdf\n");
    // A leading backslash marks an escaped name: this one stands for x, a backslash, y, a line
    // feed and z.mp3. The line ends in CRLF.
    Gravar(saida, "escape.sha256", "\\" + h + "  x\\\\y\\nz.mp3\r\n");
    // Steps out of the list's folder, which the harness demands never appears among the items
    // read.
    Gravar(saida, "fora.sha256", h + "  ../fora.mp3\n");
}

void Cache(const QString &saida)
{
    Gravar(saida, "cache.txt",
           "ZeltaVedirudZevevurez duracoes 2\n/gravacoes/0103161400a0103161410.mp3\t2049\t1234\t"
           "96000\t1457000000000000000\t1457000000000000000\t26460000\n"
           "/g/com%20espa%C3%A7o.mp3\t1\t2\t3\t4\t5\t6\nfim 2\n");
}

// Index entries after their key (the harness puts the key in front and the
// digests in place): the counts, the block digests, the head's, the marks
// and theirs, the envelope.
void Indices(const QString &saida)
{
    // 2100 frames need three block digests, the last block holding only 52 frames; 0 frames leave
    // both the digests and the envelope empty.
    for (const auto &[nome, quadros] : {std::pair{"tres_blocos", 2100}, {"sem_envelope", 0}}) {
        // The harness's own byte, not part of the entry: its low bit asks for the digests to be
        // made right.
        QByteArray b(1, '\x01');
        Anexar<double>(b, 1.5);
        Anexar<quint64>(b, 3);
        Anexar<quint64>(b, quint64(quadros));
        // What opening the recording found: its exam (one damage patched
        // with a frame of silence twice) and the places of its frames.
        QByteArray abertura;
        // Built apart from `b` because its length is written before the block digests and its
        // bytes after them.
        for (const qint32 v : {44100, 3, 3, 128})
            Anexar<qint32>(abertura, v);
        Anexar<qint64>(abertura, 26460000);
        Anexar<qint64>(abertura, 576);
        abertura.append("\0\0\1\1", 4);
        Anexar<quint32>(abertura, 1);
        for (const qint64 v : {100000, 2304, 40000, 836})
            Anexar<qint64>(abertura, v);
        Anexar<double>(abertura, 0.052);
        abertura.append('\1');
        Anexar<quint32>(abertura, 1);
        // Start, end and times patched. The end must stay within the harness's 65536-byte
        // recording, or its check of the patches would fail.
        for (const qint64 v : {40000, 40836, 2})
            Anexar<qint64>(abertura, v);
        Anexar<quint32>(abertura, 4);
        abertura.append("\xff\xfb\x90\x64", 4);
        Anexar<qint64>(abertura, 32);
        Anexar<quint32>(abertura, 3);
        for (const qint64 v : {0, 13376, 26752})
            Anexar<qint64>(abertura, v);
        Anexar<quint32>(b, quint32(abertura.size()));
        // Room only, 96 bytes for three blocks; the harness writes the digests over these zeros,
        // as over the two other runs of 32.
        b.append(QByteArray((quadros + 1023) / 1024 * 32, '\0'));
        b.append(abertura);
        b.append(QByteArray(32, '\0'));
        // Eight bytes a mark, in ascending order because the harness requires sorted marks. For
        // 4000 the second number is 100 * 256 + 12 = 25612.
        for (const quint32 hash : {7u, 9u, 4000u}) {
            Anexar<quint32>(b, hash);
            Anexar<quint32>(b, (hash % 300) << 8 | 12);
        }
        b.append(QByteArray(32, '\0'));
        // Sixteen signed bytes a frame, from -48 to 48.
        for (int k = 0; k < quadros * 16; ++k)
            b.append(char((k * 37) % 97 - 48));
        Gravar(saida, nome, b);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "use: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QString pasta = QString::fromLocal8Bit(argv[1]);
    try {
        // The recordings are made here, outside the harnesses' folders, and the folder is removed
        // once all the seeds are written.
        const QString trabalho = pasta + "/.mp3";
        QDir().mkpath(trabalho);
        Mp3(pasta + "/quadros_mpeg", trabalho);
        // This harness tells MP3 from WAV by the first bytes, so its folder gets both kinds; their
        // names do not clash.
        Mp3(pasta + "/decodificacao", trabalho);
        Wavs(pasta + "/decodificacao");
        Wavs(pasta + "/leitor_wav");
        Nomes(pasta + "/nome_gravacao");
        Configuracoes(pasta + "/configuracao");
        Listas(pasta + "/lista_sha256");
        Cache(pasta + "/cache_duracoes");
        Indices(pasta + "/indice_impressoes");
        QDir(trabalho).removeRecursively();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
