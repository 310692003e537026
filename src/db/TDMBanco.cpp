#include "db/TDMBanco.h"

TDMBanco::TDMBanco() = default;
TDMBanco::~TDMBanco() = default;
