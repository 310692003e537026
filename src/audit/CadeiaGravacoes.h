#pragma once

#include "archive/ListaGravacoes.h"
#include "audit/JanelaClipe.h"

#include <QHash>
#include <QString>

// The recordings a clip's window reaches, placed on the covering recording's
// axis by their names and measured (the audio each really holds), for one
// run of clips: the folder is listed once and each recording read once.
class TCadeiaGravacoes
{
public:
    explicit TCadeiaGravacoes(const QString &pasta);

    struct TCadeia
    {
        QList<TGravacaoNoEixo> gravacoes; // in axis order
        int certa = 0;                    // the covering one's index
    };

    // The covering recording and, before and after it, the recordings that
    // meet it without a gap as far as `janela` reaches: first the search's
    // previous and next ones (when they meet it), then those the folder
    // holds. The walk stops at a recording that cannot be read whole, since
    // nothing past it meets the clip.
    TCadeia Montar(const QString &certa, const QString &anterior, const QString &proxima,
                   TIntervalo janela);

private:
    TGravacaoNoEixo medir(const QString &arquivo);
    // Adds recordings before (or after) the chain while the window reaches further.
    void estender(TCadeia &c, QString dada, TIntervalo janela, bool antes);
    QString anteriorNaPasta(const QString &arquivo) const;
    QString proximaNaPasta(const QString &arquivo) const;

    TIndicePasta m_indice;
    QHash<QString, TGravacaoNoEixo> m_medidas;
};
