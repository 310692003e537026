#include "archive/CacheDuracoes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

#include <memory>

namespace {

const QString kCabecalho = QStringLiteral("ZeltaVedirudZevevurez duracoes 1");

std::unique_ptr<TCacheDuracoes> &cacheDoPrograma()
{
    static std::unique_ptr<TCacheDuracoes> cache;
    return cache;
}

qint64 modificadoDe(const QFileInfo &f)
{
    return f.lastModified().toMSecsSinceEpoch();
}

} // namespace

TCacheDuracoes::TCacheDuracoes(QString arquivo)
    : m_arquivo(std::move(arquivo)), m_entradas(le(m_arquivo))
{
}

QHash<QString, TCacheDuracoes::Entrada> TCacheDuracoes::le(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    if (in.readLine() != kCabecalho)
        return {};
    QHash<QString, Entrada> entradas;
    // name \t size \t modified \t samples; one bad line and the whole file is
    // distrusted.
    while (!in.atEnd()) {
        const QString linha = in.readLine();
        const QStringList campos = linha.split(u'\t');
        if (campos.size() != 4)
            return {};
        bool ok1 = false, ok2 = false, ok3 = false;
        const Entrada e{campos[1].toLongLong(&ok1), campos[2].toLongLong(&ok2),
                        campos[3].toLongLong(&ok3)};
        if (!ok1 || !ok2 || !ok3 || campos[0].isEmpty() || e.amostras < 0)
            return {};
        entradas.insert(campos[0], e);
    }
    return entradas;
}

std::optional<std::int64_t> TCacheDuracoes::amostras(const QFileInfo &arquivo) const
{
    const QMutexLocker trava(&m_mutex);
    const auto it = m_entradas.constFind(arquivo.fileName());
    if (it == m_entradas.cend() || it->tamanho != arquivo.size() ||
        it->modificado != modificadoDe(arquivo))
        return std::nullopt;
    return it->amostras;
}

void TCacheDuracoes::guardar(const QFileInfo &arquivo, std::int64_t amostras)
{
    const QMutexLocker trava(&m_mutex);
    m_entradas.insert(arquivo.fileName(), {arquivo.size(), modificadoDe(arquivo), amostras});
    m_alterado = true;
}

int TCacheDuracoes::tamanho() const
{
    const QMutexLocker trava(&m_mutex);
    return int(m_entradas.size());
}

bool TCacheDuracoes::salvar()
{
    const QMutexLocker trava(&m_mutex);
    if (!m_alterado || m_arquivo.isEmpty())
        return true;
    // Entries another run wrote since this one loaded; ours win.
    const QHash<QString, Entrada> noDisco = le(m_arquivo);
    for (auto it = noDisco.cbegin(); it != noDisco.cend(); ++it)
        if (!m_entradas.contains(it.key()))
            m_entradas.insert(it.key(), it.value());

    QSaveFile f(m_arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&f);
    out.setEncoding(QStringConverter::Utf8);
    out << kCabecalho << '\n';
    for (auto it = m_entradas.cbegin(); it != m_entradas.cend(); ++it)
        out << it.key() << '\t' << it->tamanho << '\t' << it->modificado << '\t' << it->amostras
            << '\n';
    out.flush();
    if (!f.commit())
        return false;
    m_alterado = false;
    return true;
}

QString TCacheDuracoes::ArquivoEm(const QString &pastaTemp)
{
    return QDir(pastaTemp).filePath(QStringLiteral("ZeltaVedirudZevevurez.duracoes"));
}

TCacheDuracoes *TCacheDuracoes::DoPrograma()
{
    return cacheDoPrograma().get();
}

void TCacheDuracoes::UsarArquivoDoPrograma(const QString &arquivo)
{
    cacheDoPrograma() = arquivo.isEmpty() ? nullptr : std::make_unique<TCacheDuracoes>(arquivo);
}
