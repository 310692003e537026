#include "proof/ReservaComprovante.h"

#include "common/ArquivoConfinado.h"
#include "common/ArquivoSaida.h"
#include "common/EmAndamento.h"
#include "proof/NomeComprovante.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <unistd.h>

namespace comprovante {

namespace {

// A folder where every stem up to this one is taken is no place to look further.
constexpr int kUltimoNumero = 999;

const QString kInterrompido = QStringLiteral("interrompido por um sinal");

} // namespace

TReservaComprovante::TReservaComprovante(const QString &pasta, const QString &raiz) : m_pasta(pasta)
{
    for (int n = 1; n <= kUltimoNumero; ++n) {
        m_raiz = n == 1 ? raiz : raiz + QStringLiteral("_%1").arg(n, 2, 10, QLatin1Char('0'));
        int erro = 0;
        for (const QString &extensao : Extensoes) {
            if (!confinado::CriarExclusivo(caminho(extensao), &erro).valido())
                break;
            emandamento::RegistrarArquivo(caminho(extensao));
            m_reservados << extensao;
        }
        if (erro == 0)
            return;
        // Another run, or a file or link of any kind, holds a name of this stem.
        for (const QString &extensao : QStringList(m_reservados))
            devolver(extensao);
        if (erro != EEXIST) {
            m_motivo = confinado::TextoErro(erro);
            m_raiz = raiz;
            return;
        }
    }
    m_motivo =
        QStringLiteral("os nomes %1 a %1_%2 já existem na pasta").arg(raiz).arg(kUltimoNumero);
    m_raiz = raiz;
}

TReservaComprovante::~TReservaComprovante()
{
    for (const QString &extensao : QStringList(m_reservados))
        devolver(extensao);
    for (const QString &extensao : m_gravados)
        emandamento::EsquecerArquivo(caminho(extensao));
}

QString TReservaComprovante::caminho(const QString &extensao) const
{
    return QDir(m_pasta).filePath(m_raiz + extensao);
}

void TReservaComprovante::devolver(const QString &extensao)
{
    const QByteArray nome = QFile::encodeName(caminho(extensao));
    ::unlink(nome.constData());
    emandamento::EsquecerArquivo(caminho(extensao));
    m_reservados.removeAll(extensao);
}

bool TReservaComprovante::Gravar(const QString &extensao,
                                 const std::function<bool(QIODevice &)> &escrever, QString &motivo)
{
    if (!m_reservados.contains(extensao)) {
        motivo = ok() ? QStringLiteral("nome não reservado") : m_motivo;
        return false;
    }
    // The reserved name is ours: the finished file replaces it.
    TArquivoSaida saida(caminho(extensao), TArquivoSaida::Modo::Substituir);
    QFile arquivo;
    bool gravado = emandamento::ParadaPedida() == 0 && saida.Criar(arquivo, &motivo);
    if (gravado) {
        gravado = escrever(arquivo) && arquivo.flush() && ::fdatasync(arquivo.handle()) == 0;
        if (!gravado)
            motivo = arquivo.errorString();
        arquivo.close();
    }
    // A signal in the window's run: nothing more of the set takes its name.
    if (emandamento::ParadaPedida() != 0) {
        gravado = false;
        motivo = kInterrompido;
    }
    if (gravado)
        gravado = saida.Concluir(&motivo);
    if (!gravado) {
        saida.Descartar();
        devolver(extensao);
        return false;
    }
    m_reservados.removeAll(extensao);
    m_gravados << extensao;
    return true;
}

} // namespace comprovante
