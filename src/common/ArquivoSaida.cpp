/*
 * Gives an output a hidden temporary name beside its final one and moves it there only once
 * complete. The constructor registers that name with emandamento, then either Criar or an outside
 * encoder writes the file. Concluir checks it and renames it; a failure there, or destruction
 * before it, goes through Descartar. m_pendente marks the stretch in which the temporary file is
 * still this object's to remove.
 */
#include "common/ArquivoSaida.h"

#include "common/ArquivoConfinado.h"
#include "common/EmAndamento.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

std::atomic<int> g_contador{0};

QString textoErro(int erro)
{
    return QString::fromLocal8Bit(std::strerror(erro));
}

} // namespace

TArquivoSaida::TArquivoSaida(QString caminhoFinal, Modo modo)
    : m_final(std::move(caminhoFinal)), m_modo(modo)
{
    const QFileInfo info(m_final);
    // "clip.mp3" written first by process 812 becomes ".clip.mp3.812-1.parcial": the counter
    // separates outputs of one process, the pid those of different ones.
    m_temporario = info.dir().filePath(
        QStringLiteral(".%1.%2-%3.parcial").arg(info.fileName()).arg(::getpid()).arg(++g_contador));
    emandamento::RegistrarArquivo(m_temporario);
}

TArquivoSaida::~TArquivoSaida()
{
    Descartar();
}

void TArquivoSaida::Descartar()
{
    if (!m_pendente)
        return;
    m_pendente = false;
    QFile::remove(m_temporario);
    emandamento::EsquecerArquivo(m_temporario);
}

bool TArquivoSaida::Criar(QFile &arquivo, QString *motivo)
{
    int erro = 0;
    confinado::TDescritor fd = confinado::CriarExclusivo(m_temporario, &erro);
    if (!fd.valido() ||
        !arquivo.open(fd.get(), QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        if (motivo)
            *motivo = fd.valido() ? arquivo.errorString() : confinado::TextoErro(erro);
        return false;
    }
    // `arquivo` now closes the descriptor; without this, fd would close it too.
    fd.soltar();
    m_criado = true;
    return true;
}

bool TArquivoSaida::Concluir(QString *motivo)
{
    const auto falha = [&](const QString &texto) {
        if (motivo)
            *motivo = texto;
        Descartar();
        return false;
    };
    if (!m_pendente)
        return falha(QStringLiteral("arquivo já descartado"));
    const QFileInfo info(m_temporario);
    if (!info.exists())
        return falha(QStringLiteral("o codificador terminou sem gravar o arquivo"));
    if (info.size() == 0 && !m_criado)
        return falha(QStringLiteral("o codificador gravou um arquivo vazio"));
    const QByteArray de = QFile::encodeName(m_temporario);
    const QByteArray para = QFile::encodeName(m_final);
    int r;
    // The kernel checks and renames in one step, so a file created meanwhile is not replaced.
    if (m_modo == Modo::NuncaSubstituir)
        r = ::renameat2(AT_FDCWD, de.constData(), AT_FDCWD, para.constData(), RENAME_NOREPLACE);
    else
        r = std::rename(de.constData(), para.constData());
    if (r != 0) {
        // Copied first, since building the texts may change errno.
        const int erro = errno;
        return falha(erro == EEXIST
                         ? QStringLiteral("já existe um arquivo com esse nome")
                         : QStringLiteral("não foi possível dar o nome final ao arquivo (%1)")
                               .arg(textoErro(erro)));
    }
    m_pendente = false;
    emandamento::EsquecerArquivo(m_temporario);
    return true;
}
