// The settings store the program holds: opens or creates the database file, and offers
// typed writes and reads, the editor-file history and transactions.
#pragma once

#include "foundation/SmallDb.h"

#include <QString>
#include <QVariant>

#include <stdexcept>

// Misuse of the store: no connection, a transaction opened twice or closed without one.
class ESettingsError : public std::runtime_error
{
public:
    explicit ESettingsError(const QString& aMessage);
};

class TMyAppSettings : public TLockedObject
{
public:
    // Opens aFile, creating it (and the table) when it does not exist; the connection waits
    // up to 3000 ms for a lock held by another connection. Raises ESqliteError.
    explicit TMyAppSettings(const QString& aFile);
    ~TMyAppSettings() override;

    static constexpr int BusyTimeoutMs = 3000;

    QString FileName() const { return FDb.DatabaseName(); }

    // Writes are serialised by this object's lock (taken before the database's); reads
    // take no lock. An empty section means "default"; sections and keys ignore case.
    bool ForceValue(const QString& aKey, const QVariant& aValue, const QString& aSection);
    bool ForceStringValue(const QString& aKey, const QString& aStr, const QString& aSection);
    bool ForceIntValue(const QString& aKey, int aInt, const QString& aSection);
    QVariant ReadValue(const QString& aKey, const QString& aSection) const;
    // 0 when the key is absent or its text is not a decimal integer.
    int ReadIntValue(const QString& aKey, const QString& aSection) const;
    QString ReadStringValue(const QString& aKey, const QString& aSection) const;
    bool DeleteValue(const QString& aKey, const QString& aSection);

    // Records an existing file (nothing for anything else) in "editor_file_history" and its
    // folder, with a trailing "/", in "RecentFolders". The caller must have opened a
    // transaction.
    void AddEditorFileHistory(const QString& aFileName);

    bool InTrans() const;
    // A second StartTrans is an error, not nesting.
    void StartTrans();
    void CommitTrans();
    void RollbackTrans();

private:
    void CheckConnected() const;

    TSmallDb FDb;
};

// Opens an immediate transaction and rolls it back on destruction unless Commit ran, so an
// exception between the writes leaves nothing half-written.
class TSettingsTransaction
{
public:
    explicit TSettingsTransaction(TMyAppSettings& aSettings);
    ~TSettingsTransaction();
    TSettingsTransaction(const TSettingsTransaction&) = delete;
    TSettingsTransaction& operator=(const TSettingsTransaction&) = delete;

    void Commit();

private:
    TMyAppSettings& FSettings;
    bool FDone = false;
};
