/*
 * Checks a proof against a SHA-256 list chosen by the user and shows one of three results: an
 * error, a full match or the lines that failed.
 */
#include "gui/TFrmPrincipal.h"

#include "common/Dialogs.h"
#include "proof/ListaSha256.h"

void TFrmPrincipal::ConferirComprovanteClick()
{
    const QString lista =
        dialogs().chooseFile(QStringLiteral("Conferir comprovante"), FPastaDestino,
                             QStringLiteral("Lista SHA-256 do comprovante (*.sha256)"));
    // An empty name means the chooser was cancelled, so nothing is shown.
    if (lista.isEmpty())
        return;
    const sha256::TConferencia c = sha256::Conferir(lista);
    // Tested before ok(), so an error shows its own text, not a summary.
    if (!c.erro.isEmpty()) {
        dialogs().warning(QStringLiteral("Atenção!"), c.erro);
        return;
    }
    if (c.ok()) {
        const QString assinatura = c.linhaAssinatura();
        // A finding, not a question answered.
        dialogs().information(QStringLiteral("Comprovante conferido"),
                              assinatura.isEmpty()
                                  ? c.resumo(lista)
                                  : c.resumo(lista) + QStringLiteral(".\n\n") + assinatura);
        return;
    }
    dialogs().warning(QStringLiteral("Atenção!"),
                      c.resumo(lista) + QStringLiteral(".\n\n") + c.linhasFalha().join(u'\n'));
}
