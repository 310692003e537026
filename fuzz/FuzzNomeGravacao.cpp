// Recording names of any text: their layout, times, stamps and masks.
#include "ApoioFuzz.h"

#include "archive/NomeGravacao.h"
#include "common/TempoAritmetica.h"

namespace {

void ConferirNome(const QString &nome)
{
    const TLayoutNome layout = LayoutDoNome(nome);
    const bool doLayout = layout != TLayoutNome::Outro;
    EXIGIR(doLayout == (nome.size() == 25 || nome.size() == 29), nome);

    try {
        const auto horario = HorarioDoNome(nome);
        EXIGIR(horario.has_value() == doLayout, nome);
        if (horario)
            EXIGIR(horario->inicio.isValid() && horario->fim.isValid(), nome);
    } catch (const TErroConversao &e) {
        EXIGIR(doLayout, nome);
        // what() is a C string: a NUL (in the time or the name) ends it there.
        if (!nome.contains(QChar(0)))
            EXIGIR(QString::fromUtf8(e.what()).contains(nome), nome);
    }

    EXIGIR(CarimboInicial(nome).isEmpty() != doLayout, nome);
    EXIGIR(CarimboFinal(nome).isEmpty() != doLayout, nome);
    EXIGIR(CarimboInicial(nome).size() <= nome.size() && CarimboFinal(nome).size() <= nome.size(),
           nome);
    (void)MascaraSeguinte(nome);

    const TPeriodoNome periodo = PeriodoDoNome(nome);
    EXIGIR(!periodo.nomeDeGravacao || doLayout, nome);
    EXIGIR(!periodo.valido || periodo.nomeDeGravacao, nome);
    if (periodo.valido) {
        EXIGIR(periodo.inicio.isValid() && periodo.fim.isValid(), nome);
        EXIGIR(periodo.inicio <= periodo.fim, nome);
        EXIGIR(periodo.inicioCompleto && periodo.fimCompleto, nome);
        // A valid name is the name of its own times.
        const QString deNovo = NomeGravacao(periodo.inicio, periodo.fim, layout);
        EXIGIR(deNovo.compare(nome, Qt::CaseInsensitive) == 0, nome + " -> " + deNovo);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *dados, std::size_t tamanho)
{
    const auto *texto = reinterpret_cast<const char *>(dados);
    ConferirNome(QString::fromUtf8(texto, qsizetype(tamanho)));
    ConferirNome(QString::fromLatin1(texto, qsizetype(tamanho)));
    return 0;
}
