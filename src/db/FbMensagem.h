#pragma once

#include "db/FbApi.h"

#include <QVariant>
#include <QVector>

#include <optional>
#include <vector>

namespace fb {

// An input message built from parameter values, typed after the values
// themselves (the engine converts them to what the statement expects).
class MensagemEntrada
{
public:
    // std::nullopt when a text parameter holds a character that Windows-1252
    // lacks: such a text can match nothing in the database.
    static std::optional<MensagemEntrada> montar(Status &st, Firebird::IMessageMetadata *descrita,
                                                 const QVector<QVariant> &valores);

    Firebird::IMessageMetadata *metadados() const { return m_meta.get(); }
    unsigned char *buffer() { return m_buffer.data(); }

private:
    Ref<Firebird::IMessageMetadata> m_meta;
    std::vector<unsigned char> m_buffer;
};

// Reads one field of a fetched row (blobs are read through the attachment).
QVariant lerCampo(Status &st, Firebird::IMessageMetadata *meta, unsigned indice,
                  const unsigned char *linha, Firebird::IAttachment *att,
                  Firebird::ITransaction *tra);

// A memo (blob) of a fetched row, to be read later in the same transaction.
struct Memo
{
    ISC_QUAD id;
    unsigned subtipo;
};

// The memo of a blob field of a fetched row; std::nullopt when it is NULL.
std::optional<Memo> memoDoCampo(Status &st, Firebird::IMessageMetadata *meta, unsigned indice,
                                const unsigned char *linha);
// Text for a text memo (sub_type 1), bytes for any other.
QVariant lerMemo(Status &st, const Memo &memo, Firebird::IAttachment *att,
                 Firebird::ITransaction *tra);

} // namespace fb
