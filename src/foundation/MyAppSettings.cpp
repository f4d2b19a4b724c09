/*
 * Wraps one database connection that stays open from construction to destruction. The typed calls
 * convert their values and go through ForceValue and ReadValue, which refuse to work without a
 * connection. Transactions belong to the connection, not to a caller, so a second start fails;
 * TSettingsTransaction ties one to a scope and ends it through the same public methods.
 */
#include "foundation/MyAppSettings.h"

#include "foundation/ZoErrorBoundary.h"
#include "foundation/ZoFileUtils.h"

ESettingsError::ESettingsError(const QString& aMessage) : std::runtime_error(aMessage.toStdString())
{
}

TMyAppSettings::TMyAppSettings(const QString& aFile)
{
    FDb.SetDatabaseName(aFile);
    if (IsExistingFile(FDb.DatabaseName()))
        FDb.Open();
    else
        FDb.CreateDatabase();
    FDb.SetDbBusyTimeout(BusyTimeoutMs);
    FDb.CreateBuiltInTables();
}

TMyAppSettings::~TMyAppSettings()
{
    // A transaction still open here is rolled back before closing. The exception is caught because
    // one leaving a destructor would end the program.
    if (FDb.InTransaction()) {
        try {
            FDb.Rollback();
        } catch (...) {
            ReportBoundaryException(QStringLiteral("closing the settings store"));
        }
    }
    FDb.Close();
}

void TMyAppSettings::CheckConnected() const
{
    if (!FDb.Connected())
        throw ESettingsError(QStringLiteral("Open database first!"));
}

bool TMyAppSettings::ForceValue(const QString& aKey, const QVariant& aValue, const QString& aSection)
{
    CheckConnected();
    std::lock_guard guard(FLocker);
    return FDb.ForceValue(aKey, aValue, aSection);
}

bool TMyAppSettings::ForceStringValue(const QString& aKey, const QString& aStr, const QString& aSection)
{
    return ForceValue(aKey, QVariant(aStr), aSection);
}

bool TMyAppSettings::ForceIntValue(const QString& aKey, int aInt, const QString& aSection)
{
    return ForceValue(aKey, QVariant(aInt), aSection);
}

QVariant TMyAppSettings::ReadValue(const QString& aKey, const QString& aSection) const
{
    CheckConnected();
    return FDb.ReadValue(aKey, aSection);
}

int TMyAppSettings::ReadIntValue(const QString& aKey, const QString& aSection) const
{
    bool ok = false;
    // Goes through text, so a number stored as a string reads too: " 42 " gives 42, while "4.5" or
    // a value beyond int gives 0.
    const int value = ReadValue(aKey, aSection).toString().trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

QString TMyAppSettings::ReadStringValue(const QString& aKey, const QString& aSection) const
{
    return ReadValue(aKey, aSection).toString();
}

bool TMyAppSettings::DeleteValue(const QString& aKey, const QString& aSection)
{
    CheckConnected();
    return FDb.DeleteValue(aKey, aSection);
}

void TMyAppSettings::AddEditorFileHistory(const QString& aFileName)
{
    // Comes before the transaction check, so a missing file returns quietly even without a
    // transaction.
    if (!IsExistingFile(aFileName))
        return;
    std::lock_guard guard(FLocker);
    if (!FDb.InTransaction())
        throw std::logic_error(QStringLiteral("%1:%2: AddEditorFileHistory needs an open transaction")
                                   .arg(QLatin1String(__FILE__))
                                   .arg(__LINE__)
                                   .toStdString());
    // Written straight to FDb, since ForceValue would take the lock already held here.
    FDb.ForceValue(aFileName, aFileName, QStringLiteral("editor_file_history"));
    // "/a/b.txt" has its last slash at 2, so the first 3 characters, "/a/", are kept.
    const QString folder = aFileName.left(aFileName.lastIndexOf(QLatin1Char('/')) + 1);
    FDb.ForceValue(folder, folder, QStringLiteral("RecentFolders"));
}

bool TMyAppSettings::InTrans() const
{
    // Without a connection this answers false instead of raising, so a destructor can ask it.
    return FDb.Connected() && FDb.InTransaction();
}

void TMyAppSettings::StartTrans()
{
    CheckConnected();
    std::lock_guard guard(FLocker);
    if (FDb.InTransaction())
        throw ESettingsError(QStringLiteral("Database is already in transaction!"));
    FDb.StartTransaction();
}

void TMyAppSettings::CommitTrans()
{
    CheckConnected();
    std::lock_guard guard(FLocker);
    if (!FDb.InTransaction())
        throw ESettingsError(QStringLiteral("Database is not in transaction!"));
    FDb.Commit();
}

void TMyAppSettings::RollbackTrans()
{
    CheckConnected();
    std::lock_guard guard(FLocker);
    if (!FDb.InTransaction())
        throw ESettingsError(QStringLiteral("Database is not in transaction!"));
    FDb.Rollback();
}

TSettingsTransaction::TSettingsTransaction(TMyAppSettings& aSettings) : FSettings(aSettings)
{
    // If this raises, the object was never built and its destructor does not run, so a transaction
    // someone else opened stays untouched.
    FSettings.StartTrans();
}

TSettingsTransaction::~TSettingsTransaction()
{
    // The transaction may also have been ended directly on the settings object; then nothing is
    // left to roll back.
    if (FDone || !FSettings.InTrans())
        return;
    try {
        FSettings.RollbackTrans();
    } catch (...) {
        ReportBoundaryException(QStringLiteral("rolling back a settings transaction"));
    }
}

void TSettingsTransaction::Commit()
{
    FSettings.CommitTrans();
    // Set only after the commit succeeded: when it raises, the destructor still rolls back
    // whatever is open.
    FDone = true;
}
