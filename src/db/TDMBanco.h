#pragma once

// Data module: connection, transaction and lookup queries
// (placeholder until the database work lands).
class TDMBanco
{
public:
    TDMBanco();
    ~TDMBanco();
};
