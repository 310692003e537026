#pragma once

#include "gui/TFrmConsulta.h"

class TDMBanco;

// Client lookup "Clientes" over TDMBanco::Q_Clientes: by name and status.
class TFrmConsCliente : public TFrmConsulta
{
    Q_OBJECT
public:
    TFrmConsCliente(TDMBanco &banco, IDialogs &dialogs, QWidget *parent = nullptr);

    QComboBox *CBFiltro = nullptr;

protected:
    TQuery::Instrucao montarInstrucao() const override;
};
