-- The tables of the playout database ("Zelta Play") that this program reads.
-- Run on a database of SQL dialect 1 whose default character set is WIN1252
-- (its collation WIN_PTBR is used by the searches); in dialect 1 a DATE
-- column holds a date and a time of day.

create table TB_EMPRESA (
    EMP_CODIGO integer not null primary key,
    EMP_NOME varchar(60)
);

create table TB_ATIVIDADE (
    ATI_CODIGO integer not null primary key,
    ATI_NOME varchar(45)
);

create table TB_CLIENTES (
    CLI_CODIGO integer not null primary key,
    CLI_NOME varchar(120),
    ATI_CODIGO integer,
    CLI_ENDERECO varchar(45),
    CLI_BAIRRO varchar(20),
    CLI_CIDADE varchar(25),
    CLI_ESTADO varchar(2),
    CLI_CGCCPF varchar(18),
    CLI_INSCRICAO varchar(15),
    CLI_CEP varchar(9),
    CLI_FONE varchar(20),
    CLI_FAX varchar(20),
    CLI_RAZAOSOCIAL varchar(120),
    CLI_EMAIL varchar(45),
    CLI_WEB varchar(45),
    CLI_PESSOA varchar(1),
    CLI_CELULAR varchar(20),
    CLI_ANIVDIA varchar(2),
    CLI_ANIVMES varchar(2),
    CLI_STATUS varchar(1),
    CLI_CODIGOFINANCEIRO integer,
    CLI_OBSERVACAO blob sub_type 1
);

create table TB_CONTRATO (
    CON_CODIGO integer not null primary key,
    CON_NUMERO varchar(50),
    CON_PI varchar(50),
    CON_INICIO date,
    CON_TERMINO date,
    CLI_CODIGO integer,
    CON_PROPOSTO integer,
    CON_REALIZADO integer,
    CON_TIPOVEICULACAO varchar(1),
    CON_OBS blob sub_type 1,
    CON_CODIGOFINANCEIRO integer
);

create table TB_VINHETAS (
    VIN_CODIGO integer not null primary key,
    VIN_NOME varchar(45)
);

create table TB_MATERIAIS (
    MAT_CODIGO integer not null primary key,
    MAT_NOME varchar(45),
    MAT_TEMPO varchar(5),
    MAT_TIPO varchar(1),
    MAT_BLOQUEADO varchar(1),
    MAT_TERMINORABICHO date,
    MAT_DIARIO varchar(1),
    MAT_RABICHO varchar(256),
    MAT_TRILHARABICHO varchar(256),
    MAT_TRILHA varchar(256),
    MAT_ARQUIVO varchar(256),
    MAT_PROPOSTO integer,
    MAT_REALIZADO integer,
    MAT_SEGUNDOS integer,
    MAT_VIGENCIA varchar(1),
    ATI_CODIGO integer,
    CLI_CODIGO integer,
    MAT_INICIO date,
    MAT_TERMINO date,
    VIN_CODIGOCHAMADA integer,
    VIN_CODIGOPATROCINIO integer,
    MAT_POSICAOPATROCINIO varchar(1),
    MAT_SEGUNDOSCHAMADA integer,
    MAT_SEGUNDOSPATROCINIO integer,
    CON_CODIGO integer,
    MAT_RODIZIO varchar(1)
);

create table TB_PROGCOMERCIAL (
    PRC_CODIGO integer not null primary key,
    PRC_CODIGODISPOSITIVO integer,
    PRC_TIPODISPOSITIVO varchar(1),
    PRC_DATAFINAL date
);

create table TB_HORARIOS (
    HOR_CODIGO integer not null primary key,
    PRC_CODIGO integer,
    HOR_DATA date,
    HOR_BREAK varchar(5),
    HOR_HORTOCADO varchar(8),
    HOR_STATUS varchar(1)
);

create index IX_HORARIOS_PRC on TB_HORARIOS (PRC_CODIGO);
create index IX_PROGCOMERCIAL_DISP on TB_PROGCOMERCIAL (PRC_CODIGODISPOSITIVO);
create index IX_MATERIAIS_CLI on TB_MATERIAIS (CLI_CODIGO);
create index IX_CONTRATO_CLI on TB_CONTRATO (CLI_CODIGO);
