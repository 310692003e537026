#pragma once

#include "gui/TFrmConsulta.h"

class TDMBanco;

// Material lookup "Material" over TDMBanco::Q_Materiais: commercials by name,
// client, contract, PI, file or activity; by validity, blocking, rotation and
// on-air status.
class TFrmConsMaterial : public TFrmConsulta
{
    Q_OBJECT
public:
    TFrmConsMaterial(TDMBanco &banco, IDialogs &dialogs, QWidget *parent = nullptr);

    QComboBox *CBCampoPesquisa = nullptr;
    QComboBox *CBFiltro = nullptr;
    QComboBox *CBStatus = nullptr; // enabled only on "Vigentes"

    // "Status:" counts only for "Vigentes"; then runs the search.
    void CBFiltroChange();

protected:
    TQuery::Instrucao montarInstrucao() const override;
};
