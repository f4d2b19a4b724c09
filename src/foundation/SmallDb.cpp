/*
 * Keeps settings in an SQLite file and turns SQLite's result codes into ESqliteError. A caller
 * sets the file name, opens or creates the database, has the table created if need be, and then
 * reads, writes or deletes values. Those three prepare a statement, bind the section and key in
 * normalized form, step it once and let its owner finalize it. FDb is the shared state: null means
 * closed, which value calls answer with an empty result or false, while SQL calls raise.
 * CreateBuiltInTables calls ExecuteSql with FLocker held, so that lock must be re-entrant.
 */
#include "foundation/SmallDb.h"

#include <sqlite3.h>

#include <limits>

namespace {

// The unique index is what lets ForceValue's "replace into" find the old row; without it each
// write would add another row for the same key.
const char* const CreateTableSql =
    "CREATE TABLE if not exists [KeyValueTable] ([Section] TEXT NOT NULL,[Key] TEXT NOT NULL,"
    "[Value] TEXT NOT NULL,[UpdatedTime] TEXT NOT NULL);"
    "CREATE UNIQUE INDEX  if not exists [KeyValueTable_uidx] ON [KeyValueTable] ([Section], [Key]);";

// Reads, writes and deletes must all pass through here, or they would miss each other's rows: ""
// and "Default" both give "default", and "UI" gives "ui".
QString NormalizedSection(const QString& aSection)
{
    return aSection.isEmpty() ? QStringLiteral("default") : aSection.toLower();
}

void BindText(sqlite3_stmt* aStmt, int aIndex, const QString& aText)
{
    // The UTF-8 buffer dies on return, so SQLITE_TRANSIENT makes SQLite take its own copy. A null
    // QString binds as empty text, not as SQL NULL, which the NOT NULL columns would refuse.
    const QByteArray utf8 = aText.toUtf8();
    sqlite3_bind_text(aStmt, aIndex, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

} // namespace

ESqliteError::ESqliteError(const QString& aMessage, int aCode)
    : std::runtime_error(aMessage.toStdString()), FCode(aCode)
{
}

void TSqliteStmtFinalizer::operator()(sqlite3_stmt* aStmt) const
{
    // The returned code is ignored because it only repeats the failure of the last step, which the
    // caller has checked already.
    sqlite3_finalize(aStmt);
}

void TSmallDb::TCloser::operator()(sqlite3* aDb) const
{
    // Statements are always finalized by their owners first, so close_v2 frees at once.
    sqlite3_close_v2(aDb);
}

TSmallDb::TSmallDb() = default;

TSmallDb::~TSmallDb() = default;

const char* TSmallDb::TableName()
{
    return "KeyValueTable";
}

QString TSmallDb::DatabaseName() const
{
    std::lock_guard guard(FLocker);
    return FDatabaseName;
}

void TSmallDb::SetDatabaseName(const QString& aName)
{
    std::lock_guard guard(FLocker);
    // The name stays fixed while connected, so error messages name the file that is really open.
    if (!FDb)
        FDatabaseName = aName;
}

// Reads the connection's latest error, so call it before any other SQLite call on that connection.
// Statements held by the caller are finalized only afterwards, as the exception unwinds.
void TSmallDb::RaiseError(const QString& aWhat) const
{
    const int code = FDb ? sqlite3_extended_errcode(FDb.get()) : SQLITE_MISUSE;
    const QString detail = FDb ? QString::fromUtf8(sqlite3_errmsg(FDb.get())) : QStringLiteral("not connected");
    // The three-argument arg fills all places in one pass, so a "%1" inside the SQL or the file
    // name is left alone.
    throw ESqliteError(QStringLiteral("%1 (%2): %3").arg(aWhat, FDatabaseName, detail), code);
}

void TSmallDb::OpenWithFlags(int aFlags)
{
    std::lock_guard guard(FLocker);
    if (FDb)
        return;
    sqlite3* db = nullptr;
    // Full mutex: the shared store is read from several threads on one connection.
    const int rc = sqlite3_open_v2(FDatabaseName.toUtf8().constData(), &db,
                                   aFlags | SQLITE_OPEN_FULLMUTEX, nullptr);
    // SQLite can hand back a handle even when opening fails; owning it before the check gets it
    // closed on the throw, after its message has been read.
    std::unique_ptr<sqlite3, TCloser> holder(db);
    if (rc != SQLITE_OK) {
        const QString detail = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        throw ESqliteError(QStringLiteral("Cannot open the database %1: %2").arg(FDatabaseName, detail), rc);
    }
    sqlite3_extended_result_codes(db, 1);
    // Assigned last, so a failed open leaves FDb null and the object can be opened again.
    FDb = std::move(holder);
}

void TSmallDb::Open()
{
    // Without the create flag a missing file is an error instead of a new, empty database.
    OpenWithFlags(SQLITE_OPEN_READWRITE);
}

void TSmallDb::CreateDatabase()
{
    OpenWithFlags(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

void TSmallDb::Close()
{
    std::lock_guard guard(FLocker);
    // SQLite rolls back a transaction still open at this point. The name is kept, so Open
    // reconnects to the same file.
    FDb.reset();
}

bool TSmallDb::Connected() const
{
    std::lock_guard guard(FLocker);
    return FDb != nullptr;
}

// The timeout belongs to the connection, so it has to be set again after each opening; while
// closed the call does nothing.
void TSmallDb::SetDbBusyTimeout(int aMilliseconds)
{
    std::lock_guard guard(FLocker);
    if (FDb)
        sqlite3_busy_timeout(FDb.get(), aMilliseconds);
}

bool TSmallDb::InTransaction() const
{
    std::lock_guard guard(FLocker);
    // SQLite is asked instead of a flag being kept, because some errors make it roll back by
    // itself.
    return FDb && sqlite3_get_autocommit(FDb.get()) == 0;
}

void TSmallDb::StartTransaction()
{
    // BEGIN does not nest: a second start before Commit or Rollback raises.
    ExecuteSql(QStringLiteral("BEGIN IMMEDIATE"));
}

void TSmallDb::Commit()
{
    ExecuteSql(QStringLiteral("COMMIT"));
}

void TSmallDb::Rollback()
{
    ExecuteSql(QStringLiteral("ROLLBACK"));
}

void TSmallDb::ExecuteSql(const QString& aSql)
{
    std::lock_guard guard(FLocker);
    if (!FDb)
        RaiseError(QStringLiteral("Cannot execute SQL"));
    char* message = nullptr;
    // Stops at the first failing statement; the ones before it stay in effect unless a transaction
    // is rolled back.
    const int rc = sqlite3_exec(FDb.get(), aSql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        const QString text = QString::fromUtf8(message ? message : sqlite3_errstr(rc));
        // SQLite allocated the message, so it is freed here, once copied and before the throw.
        sqlite3_free(message);
        throw ESqliteError(QStringLiteral("Cannot execute \"%1\" (%2): %3").arg(aSql, FDatabaseName, text), rc);
    }
}

TSqliteStmtPtr TSmallDb::Prepare(const QString& aSql) const
{
    if (!FDb)
        RaiseError(QStringLiteral("Cannot prepare SQL"));
    sqlite3_stmt* stmt = nullptr;
    const QByteArray sql = aSql.toUtf8();
    // Compiles only the first statement of the text; use ExecuteSql for several.
    const int rc = sqlite3_prepare_v2(FDb.get(), sql.constData(), static_cast<int>(sql.size()), &stmt, nullptr);
    TSqliteStmtPtr result(stmt);
    if (rc != SQLITE_OK)
        RaiseError(QStringLiteral("Cannot prepare \"%1\"").arg(aSql));
    return result;
}

void TSmallDb::CreateBuiltInTables()
{
    std::lock_guard guard(FLocker);
    TSqliteStmtPtr stmt = Prepare(QStringLiteral("select * from sqlite_master where type ='table' and name = '%1'")
                                      .arg(QLatin1String(TableName())));
    const int rc = sqlite3_step(stmt.get());
    if (rc == SQLITE_ROW)
        return;
    if (rc != SQLITE_DONE)
        RaiseError(QStringLiteral("Cannot read the schema"));
    // Finishes with the schema query before the schema is changed on the same connection.
    stmt.reset();
    ExecuteSql(QString::fromLatin1(CreateTableSql));
}

// Fixed width with the largest unit first, as in "2024-01-02 03:04:05", so the stored texts sort
// by time. No time zone is written.
QString TSmallDb::FmtDateTime(const QDateTime& aTime)
{
    // Qt's format letters never take separators from the locale, unlike the time
    // separator of the format routines this store once used.
    return aTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QVariant TSmallDb::ReadValue(const QString& aKey, const QString& aSection) const
{
    if (aKey.isEmpty() || !Connected())
        return {};
    TSqliteStmtPtr stmt = Prepare(QStringLiteral("select Value from KeyValueTable where Section=? and Key=?"));
    BindText(stmt.get(), 1, NormalizedSection(aSection));
    // The SQL compares exactly, so letter case is ignored only because ForceValue lower-cases the
    // key in the same way.
    BindText(stmt.get(), 2, aKey.toLower());
    const int rc = sqlite3_step(stmt.get());
    if (rc == SQLITE_DONE)
        return {};
    if (rc != SQLITE_ROW)
        RaiseError(QStringLiteral("Cannot read the value of \"%1\"").arg(aKey));
    switch (sqlite3_column_type(stmt.get(), 0)) {
    case SQLITE_INTEGER: {
        const qint64 value = sqlite3_column_int64(stmt.get(), 0);
        // Callers get a plain int where it fits: 5 comes back as int, 5000000000 as qint64.
        if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
            return QVariant(static_cast<int>(value));
        return QVariant(value);
    }
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt.get(), 0));
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
        // Must follow sqlite3_column_text, which may convert the value and so change its byte
        // count.
        const int bytes = sqlite3_column_bytes(stmt.get(), 0);
        return QVariant(QString::fromUtf8(text ? text : "", bytes));
    }
    }
}

bool TSmallDb::ForceValue(const QString& aKey, const QVariant& aValue, const QString& aSection)
{
    if (aKey.isEmpty() || !Connected())
        return false;
    std::lock_guard guard(FLocker);
    // The table's Value column has TEXT affinity, so SQLite stores a bound number as text: int 5
    // is read back as the string "5".
    TSqliteStmtPtr stmt = Prepare(QStringLiteral(
        "replace into KeyValueTable (Section, Key, Value, UpdatedTime) values (?, ?, ?, ?)"));
    BindText(stmt.get(), 1, NormalizedSection(aSection));
    BindText(stmt.get(), 2, aKey.toLower());
    switch (aValue.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Char:
        sqlite3_bind_int(stmt.get(), 3, aValue.toInt());
        break;
    case QMetaType::LongLong:
    // An unsigned int can exceed the int range, 4000000000 for instance, so it is bound as 64-bit.
    case QMetaType::UInt:
    case QMetaType::Long:
        sqlite3_bind_int64(stmt.get(), 3, aValue.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(stmt.get(), 3, aValue.toDouble());
        break;
    // Booleans land here as "true" or "false", and unsigned 64-bit numbers as digits, since they
    // may not fit SQLite's signed integer.
    default:
        BindText(stmt.get(), 3, aValue.toString());
        break;
    }
    BindText(stmt.get(), 4, FmtDateTime(QDateTime::currentDateTime()));
    const int rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_DONE && rc != SQLITE_OK)
        RaiseError(QStringLiteral("Cannot write the value of \"%1\"").arg(aKey));
    return true;
}

bool TSmallDb::DeleteValue(const QString& aKey, const QString& aSection)
{
    if (aKey.isEmpty() || !Connected())
        return false;
    std::lock_guard guard(FLocker);
    TSqliteStmtPtr stmt = Prepare(QStringLiteral("delete from KeyValueTable where Section=? and Key=?"));
    BindText(stmt.get(), 1, NormalizedSection(aSection));
    BindText(stmt.get(), 2, aKey.toLower());
    // Deleting no row also ends in SQLITE_DONE, which is why a missing key counts as success.
    const int rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_DONE && rc != SQLITE_OK)
        RaiseError(QStringLiteral("Cannot delete the value of \"%1\"").arg(aKey));
    return true;
}
