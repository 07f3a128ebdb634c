// The program's own tables as it declares them: the base tables of resources/schema (the layout
// the Windows program's database file came with) and the two tables the start-up check makes,
// with the unique keys of each.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The script that makes the base tables (Jet SQL, ";"-separated).
QString BaseTablesScript();

struct ProgramTable {
    QString name;
    QStringList columns;  // the base layout's columns; empty for the tables the start-up check makes
};
// Every table the program knows, the base tables first, in the script's order.
const QVector<ProgramTable>& ProgramTables();

struct ProgramKey {
    QString table;
    QString name;
    QStringList columns;
    bool disallowNull = false;
};
// Every unique key the program declares: the script's and the start-up check's.
const QVector<ProgramKey>& ProgramKeys();

// The statements by which the start-up check makes the keys of the tables it creates.
QString VendorContactKeyStatement();
QString MemberSerialKeyStatement();
QString MemberNumberKeyStatement();
