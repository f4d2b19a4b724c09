// One SQLite connection and the one table every setting lives in: rows of (section, key,
// value, time) with (section, key) unique. Sections and keys are stored lower-cased, so
// they match without regard to letter case; values keep theirs.
#pragma once

#include "lang/TessCommon.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <memory>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

// An error reported by SQLite (a database locked beyond the busy timeout, a full disk, a
// corrupt file), with SQLite's own message.
class ESqliteError : public std::runtime_error
{
public:
    ESqliteError(const QString& aMessage, int aCode);
    int Code() const { return FCode; }

private:
    int FCode;
};

struct TSqliteStmtFinalizer
{
    void operator()(sqlite3_stmt* aStmt) const;
};
using TSqliteStmtPtr = std::unique_ptr<sqlite3_stmt, TSqliteStmtFinalizer>;

class TSmallDb : public TLockedObject
{
public:
    TSmallDb();
    ~TSmallDb() override;

    QString DatabaseName() const;
    // Ignored while connected.
    void SetDatabaseName(const QString& aName);

    // Open the existing file / create a new one and open it; both raise ESqliteError.
    void Open();
    void CreateDatabase();
    void Close();
    bool Connected() const;
    void SetDbBusyTimeout(int aMilliseconds);

    bool InTransaction() const;
    // Always an immediate transaction: it takes the write lock at once, so two writers
    // wait on the busy timeout instead of failing half-way.
    void StartTransaction();
    void Commit();
    void Rollback();
    // Runs every statement of the text.
    void ExecuteSql(const QString& aSql);
    // Not locked; the statement is the caller's.
    TSqliteStmtPtr Prepare(const QString& aSql) const;

    // Creates the table and its index when the table is missing.
    void CreateBuiltInTables();

    // "yyyy-mm-dd hh:mm:ss" with ":" and "-" whatever the locale says.
    static QString FmtDateTime(const QDateTime& aTime);

    // The stored value, converted by its storage class (integer, real, else text); an
    // invalid QVariant for an empty key, a closed connection or a missing row.
    QVariant ReadValue(const QString& aKey, const QString& aSection) const;
    // Inserts or replaces the row, binding the value by its kind (32-bit or 64-bit
    // integer, double, else text); false for an empty key or a closed connection.
    bool ForceValue(const QString& aKey, const QVariant& aValue, const QString& aSection);
    // True also when there was no such row; false for an empty key or a closed connection.
    bool DeleteValue(const QString& aKey, const QString& aSection);

    // The name of the one table.
    static const char* TableName();

private:
    void OpenWithFlags(int aFlags);
    [[noreturn]] void RaiseError(const QString& aWhat) const;

    struct TCloser
    {
        void operator()(sqlite3* aDb) const;
    };
    std::unique_ptr<sqlite3, TCloser> FDb;
    QString FDatabaseName;
};
