/*
 * Converts between Qt values and the raw message buffers in which Firebird passes parameters and
 * rows. For input, montar retypes the described metadata after the values, lets the builder settle
 * the offsets, then fills a buffer by those offsets. For output, lerCampo picks a reader by the
 * field's type; a blob, which a row carries only as an id, goes on to lerMemo with the attachment
 * and transaction. Each field has a short null indicator apart from its data, and it is tested
 * before the data is read.
 */
#include "db/FbMensagem.h"

#include "common/Win1252.h"
#include "db/TErroBanco.h"

#include <QDateTime>

#include <cmath>
#include <cstring>
#include <limits>

using namespace Firebird;

namespace fb {

namespace {

// Firebird's own character set ids; OCTETS marks raw bytes that must not be decoded as text.
constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetWin1252 = 53;

// Copying through memcpy means p needs neither the alignment of T nor an object of type T behind
// it.
template <class T> T ler(const unsigned char *p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class T> void escrever(unsigned char *p, T v)
{
    std::memcpy(p, &v, sizeof v);
}

ISC_TIMESTAMP paraTimestamp(const QDate &data, const QTime &hora)
{
    ISC_TIMESTAMP ts;
    ts.timestamp_date = util()->encodeDate(data.year(), data.month(), data.day());
    // Firebird counts time in ten-thousandths of a second, so 250 ms is passed as 2500.
    ts.timestamp_time =
        util()->encodeTime(hora.hour(), hora.minute(), hora.second(), hora.msec() * 10);
    return ts;
}

QTime deTime(ISC_TIME t)
{
    unsigned h = 0, m = 0, s = 0, fracoes = 0;
    util()->decodeTime(t, &h, &m, &s, &fracoes);
    // The integer division drops anything finer than a millisecond: 1239 fractions become 123 ms.
    return QTime(h, m, s, fracoes / 10);
}

QDate deDate(ISC_DATE d)
{
    unsigned a = 0, m = 0, dia = 0;
    util()->decodeDate(d, &a, &m, &dia);
    return QDate(a, m, dia);
}

// Everything but OCTETS is decoded as Windows-1252, matching the lc_ctype that conectar sets for
// the connection.
QVariant texto(const char *p, unsigned n, unsigned charset)
{
    const QByteArray bytes(p, n);
    if (charset == kCharsetOctets)
        return bytes;
    return win1252::decode(bytes);
}

// The scale is a power of ten, negative for decimals: 12345 with scale -2 gives 123.45. The result
// is a double, so a scaled 64-bit value beyond 2^53 can lose its last digits.
double comEscala(double v, int escala)
{
    return escala == 0 ? v : v * std::pow(10.0, escala);
}

} // namespace

// Works in two passes, types first and data second. valores needs at least one entry per parameter
// marker, in marker order; extra entries are ignored. Engine errors leave as FbException.
std::optional<MensagemEntrada> MensagemEntrada::montar(Status &st, IMessageMetadata *descrita,
                                                       const QVector<QVariant> &valores)
{
    const unsigned n = descrita->getCount(&st);
    Ref<IMetadataBuilder> b(descrita->getBuilder(&st));
    // Keeps the encoded bytes from the first pass to the second, so the length declared is the
    // length copied.
    std::vector<QByteArray> textos(n);
    for (unsigned i = 0; i < n; ++i) {
        const QVariant &v = valores.at(static_cast<qsizetype>(i));
        if (v.isNull())
            continue; // keeps the described type; only the null flag is set
        switch (v.metaType().id()) {
        case QMetaType::Bool:
            b->setType(&st, i, SQL_BOOLEAN);
            b->setLength(&st, i, 1);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::ULong:
        case QMetaType::ULongLong: {
            const qlonglong x = v.toLongLong();
            // 2147483647 still travels as SQL_LONG in 4 bytes; 2147483648 needs SQL_INT64 in 8.
            const bool cabe =
                x >= std::numeric_limits<qint32>::min() && x <= std::numeric_limits<qint32>::max();
            b->setType(&st, i, cabe ? SQL_LONG : SQL_INT64);
            b->setLength(&st, i, cabe ? 4 : 8);
            // The described parameter may be a scaled NUMERIC. Were its scale of -2 kept, a plain
            // 5 would be taken as 0.05.
            b->setScale(&st, i, 0);
            break;
        }
        case QMetaType::Double:
        case QMetaType::Float:
            b->setType(&st, i, SQL_DOUBLE);
            b->setLength(&st, i, 8);
            b->setScale(&st, i, 0);
            break;
        case QMetaType::QDate:
        case QMetaType::QDateTime:
            b->setType(&st, i, SQL_TIMESTAMP);
            b->setLength(&st, i, sizeof(ISC_TIMESTAMP));
            break;
        case QMetaType::QTime:
            b->setType(&st, i, SQL_TYPE_TIME);
            b->setLength(&st, i, sizeof(ISC_TIME));
            break;
        case QMetaType::QByteArray:
            textos[i] = v.toByteArray();
            b->setType(&st, i, SQL_VARYING);
            b->setCharSet(&st, i, kCharsetOctets);
            // An empty value still declares length 1; the prefix written in the second pass says
            // that it holds 0 bytes.
            b->setLength(&st, i, static_cast<unsigned>(qMax<qsizetype>(1, textos[i].size())));
            break;
        default: {
            const std::optional<QByteArray> bytes = win1252::encode(v.toString());
            if (!bytes)
                return std::nullopt;
            textos[i] = *bytes;
            b->setType(&st, i, SQL_VARYING);
            b->setCharSet(&st, i, kCharsetWin1252);
            b->setLength(&st, i, static_cast<unsigned>(qMax<qsizetype>(1, textos[i].size())));
            break;
        }
        }
    }

    MensagemEntrada m;
    // Offsets and the total length depend on all the types chosen above, so they are asked of this
    // built metadata and not of the described one.
    m.m_meta = Ref<IMessageMetadata>(b->getMetadata(&st));
    IMessageMetadata *meta = m.m_meta.get();
    m.m_buffer.assign(meta->getMessageLength(&st), 0);
    for (unsigned i = 0; i < n; ++i) {
        const QVariant &v = valores.at(static_cast<qsizetype>(i));
        escrever<short>(m.buffer() + meta->getNullOffset(&st, i), v.isNull() ? -1 : 0);
        // A null kept its described type, for example SQL_SHORT, which the switch below would take
        // for a text.
        if (v.isNull())
            continue;
        unsigned char *p = m.buffer() + meta->getOffset(&st, i);
        // The low bit of a type code only says that the field may be null; it is masked off to
        // match the constants.
        switch (meta->getType(&st, i) & ~1u) {
        case SQL_BOOLEAN:
            *p = v.toBool() ? 1 : 0;
            break;
        case SQL_LONG:
            escrever<qint32>(p, static_cast<qint32>(v.toLongLong()));
            break;
        case SQL_INT64:
            escrever<qint64>(p, v.toLongLong());
            break;
        case SQL_DOUBLE:
            escrever<double>(p, v.toDouble());
            break;
        case SQL_TIMESTAMP:
            // A date-time travels as it reads: no time-zone shift.
            escrever(p, v.metaType().id() == QMetaType::QDate
                            ? paraTimestamp(v.toDate(), QTime(0, 0))
                            : paraTimestamp(v.toDateTime().date(), v.toDateTime().time()));
            break;
        case SQL_TYPE_TIME:
            // Only the time part is used; the date is a filler that paraTimestamp needs.
            escrever<ISC_TIME>(p, paraTimestamp(QDate(2000, 1, 1), v.toTime()).timestamp_time);
            break;
        default: // SQL_VARYING
            // A VARYING field is a two-byte length followed by the bytes, without a terminator:
            // "ABC" fills 5 bytes.
            escrever<ISC_USHORT>(p, static_cast<ISC_USHORT>(textos[i].size()));
            std::memcpy(p + sizeof(ISC_USHORT), textos[i].constData(),
                        static_cast<size_t>(textos[i].size()));
            break;
        }
    }
    return m;
}

// Copies the blob's id and subtype out of the row without opening the blob, so the row buffer may
// be reused before lerMemo runs. The field's type is not checked: it must be a blob.
std::optional<Memo> memoDoCampo(Status &st, IMessageMetadata *meta, unsigned i,
                                const unsigned char *linha)
{
    if (ler<short>(linha + meta->getNullOffset(&st, i)) != 0)
        return std::nullopt;
    return Memo{ler<ISC_QUAD>(linha + meta->getOffset(&st, i)),
                static_cast<unsigned>(meta->getSubType(&st, i))};
}

QVariant lerMemo(Status &st, const Memo &memo, IAttachment *att, ITransaction *tra)
{
    ISC_QUAD id = memo.id;
    Ref<IBlob> blob(att->openBlob(&st, tra, &id, 0, nullptr));
    QByteArray bytes;
    char pedaco[32768];
    for (;;) {
        unsigned lidos = 0;
        // RESULT_SEGMENT means that the segment did not fit and the next call continues it: 40000
        // bytes arrive as 32768 and then 7232. Errors throw through st, so any other result here
        // is the end of the blob.
        const int r = blob->getSegment(&st, sizeof pedaco, pedaco, &lidos);
        if (r != IStatus::RESULT_OK && r != IStatus::RESULT_SEGMENT)
            break;
        bytes.append(pedaco, lidos);
    }
    if (memo.subtipo == 1)
        return win1252::decode(bytes);
    return bytes;
}

QVariant lerCampo(Status &st, IMessageMetadata *meta, unsigned i, const unsigned char *linha,
                  IAttachment *att, ITransaction *tra)
{
    // A null field of any type gives an invalid QVariant, so callers can tell it from zero or an
    // empty text.
    if (ler<short>(linha + meta->getNullOffset(&st, i)) != 0)
        return {};
    const unsigned char *p = linha + meta->getOffset(&st, i);
    const int escala = meta->getScale(&st, i);
    switch (meta->getType(&st, i) & ~1u) {
    case SQL_TEXT:
        // A CHAR field is read at its full declared length, so its trailing blanks are kept.
        return texto(reinterpret_cast<const char *>(p), meta->getLength(&st, i),
                     meta->getCharSet(&st, i));
    case SQL_VARYING:
        return texto(reinterpret_cast<const char *>(p) + sizeof(ISC_USHORT), ler<ISC_USHORT>(p),
                     meta->getCharSet(&st, i));
    case SQL_SHORT:
        // Unscaled integers stay integers; only a scaled one becomes a double.
        if (escala == 0)
            return int(ler<qint16>(p));
        return comEscala(ler<qint16>(p), escala);
    case SQL_LONG:
        if (escala == 0)
            return int(ler<qint32>(p));
        return comEscala(ler<qint32>(p), escala);
    case SQL_INT64:
        if (escala == 0)
            return qlonglong(ler<qint64>(p));
        return comEscala(static_cast<double>(ler<qint64>(p)), escala);
    case SQL_FLOAT:
        return double(ler<float>(p));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return ler<double>(p);
    case SQL_TIMESTAMP: {
        const auto ts = ler<ISC_TIMESTAMP>(p);
        // Qt::UTC: the stored fields as they are, valid even in a DST gap.
        return QDateTime(deDate(ts.timestamp_date), deTime(ts.timestamp_time), Qt::UTC);
    }
    case SQL_TYPE_DATE:
        return deDate(ler<ISC_DATE>(p));
    case SQL_TYPE_TIME:
        return deTime(ler<ISC_TIME>(p));
    case SQL_BOOLEAN:
        return *p != 0;
    case SQL_BLOB:
        // Reads the whole blob at once; memoDoCampo is the way to put that off.
        return lerMemo(st, {ler<ISC_QUAD>(p), static_cast<unsigned>(meta->getSubType(&st, i))}, att,
                       tra);
    default:
        // An unlisted type stops with the field's alias and raw type code instead of yielding a
        // wrong value.
        throw TErroBanco(QStringLiteral("Tipo de campo não suportado: %1 (%2)")
                             .arg(QString::fromUtf8(meta->getAlias(&st, i)))
                             .arg(meta->getType(&st, i)));
    }
}

} // namespace fb
