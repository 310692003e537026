#pragma once

#include "gui/TFrmConsulta.h"

class TDMBanco;

// Contract lookup "Contrato" over TDMBanco::Q_Contrato: by client, number or
// PI, among current, closed or all contracts.
class TFrmConsContrato : public TFrmConsulta
{
    Q_OBJECT
public:
    TFrmConsContrato(TDMBanco &banco, IDialogs &dialogs, QWidget *parent = nullptr);

    QComboBox *CBCampoPesquisa = nullptr;
    QComboBox *CBFiltro = nullptr;

protected:
    TQuery::Instrucao montarInstrucao() const override;
};
