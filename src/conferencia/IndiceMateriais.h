#pragma once

#include <QHash>
#include <QString>

namespace conferencia {

// The spots' audio files under the materials folder (Pasta Materiais) and its
// subfolders, enumerated once (for one search) and found by name without
// regard to case, as the playout machine's file system finds them. When two
// subfolders hold the same name, the first path in sorted order wins. Links
// to folders are not followed (LerMaterial refuses a file linked from
// outside the folder).
class TIndiceMateriais
{
public:
    explicit TIndiceMateriais(const QString &pasta);

    // The file that MAT_ARQUIVO names: its last component (after the last
    // "\" or "/"), looked up in the index. Empty when the folder is not set,
    // the name is empty or no such file exists.
    QString localiza(const QString &matArquivo) const;

    // The last component of a path written in the playout machine's form.
    static QString NomeDoArquivo(const QString &matArquivo);

    int tamanho() const { return int(m_caminhos.size()); }

private:
    QHash<QString, QString> m_caminhos; // case-folded name -> full path
};

} // namespace conferencia
