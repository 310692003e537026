#pragma once

#include <QString>

#include <string>

// A test-case name for GoogleTest from a case's description: letters and
// digits only, accents dropped, each word capitalised ("meio segundo" gives
// "MeioSegundo"), so that CTest lists readable names that never change.
inline std::string NomeCaso(const QString &descricao)
{
    std::string nome;
    bool maiuscula = true;
    for (QChar c : descricao.normalized(QString::NormalizationForm_D)) {
        if (c.isMark())
            continue;
        const char a = c.toLatin1();
        const bool alnum =
            (a >= 'a' && a <= 'z') || (a >= 'A' && a <= 'Z') || (a >= '0' && a <= '9');
        if (!alnum) {
            maiuscula = true;
            continue;
        }
        nome += maiuscula && a >= 'a' && a <= 'z' ? char(a - 'a' + 'A') : a;
        maiuscula = false;
    }
    return nome.empty() ? std::string("Caso") : nome;
}
