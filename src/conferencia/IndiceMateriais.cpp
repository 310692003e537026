#include "conferencia/IndiceMateriais.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QStringList>

namespace conferencia {

TIndiceMateriais::TIndiceMateriais(const QString &pasta)
{
    if (pasta.trimmed().isEmpty())
        return;
    QStringList caminhos;
    // Links to folders are not followed: one pointing out of the folder (or
    // back up to it) would index the whole disk. FIFOs, devices and broken
    // links are listed, so that reading them says why they are no material.
    QDirIterator it(pasta, QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        caminhos << it.next();
    caminhos.sort();
    for (const QString &caminho : caminhos) {
        const QString chave = QFileInfo(caminho).fileName().toCaseFolded();
        if (!m_caminhos.contains(chave))
            m_caminhos.insert(chave, caminho);
    }
}

QString TIndiceMateriais::NomeDoArquivo(const QString &matArquivo)
{
    const QString t = matArquivo.trimmed();
    const qsizetype barra = std::max(t.lastIndexOf(u'\\'), t.lastIndexOf(u'/'));
    return t.mid(barra + 1);
}

QString TIndiceMateriais::localiza(const QString &matArquivo) const
{
    const QString nome = NomeDoArquivo(matArquivo);
    if (nome.isEmpty())
        return {};
    return m_caminhos.value(nome.toCaseFolded());
}

} // namespace conferencia
