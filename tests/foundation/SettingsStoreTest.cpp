/*
 * Checks the settings store against a real SQLite file in a temporary folder. Tests write through
 * the store and then read back through it or, with RawRows, through a second connection that shows
 * the rows as they are stored. This separates what the store normalises on writing, such as the
 * case of sections and keys, from what it hides on reading. Later cases cover transactions, their
 * guard, the file history and two threads that write at once.
 */
#include "foundation/MyAppSettings.h"
#include "foundation/ZoFileUtils.h"

#include "support/EventLoopTestHelpers.h"
#include "FileTestHelpers.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <thread>

namespace {

class SettingsStoreTest : public ::testing::Test
{
protected:
    QTemporaryDir FDir;
    QString DbFile() const { return FDir.filePath(QStringLiteral("GlobalSettings.sqlite3")); }

    // The raw rows, read beside the store through a connection of its own.
    QStringList RawRows(const QString& aWhere = QStringLiteral("1")) const
    {
        QStringList rows;
        sqlite3* db = nullptr;
        // Opened read-only, so this never creates the file: a missing database fails here instead
        // of looking like an empty one.
        EXPECT_EQ(sqlite3_open_v2(DbFile().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        // The condition is pasted into the SQL as it stands, so callers pass a complete
        // expression. The default "1" holds for every row. The fixed order makes row positions
        // predictable.
        const QByteArray sql = "select Section, Key, Value, UpdatedTime from KeyValueTable where "
                               + aWhere.toUtf8() + " order by Section, Key";
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr), SQLITE_OK);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QStringList cols;
            for (int i = 0; i < 4; ++i)
                cols << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)));
            // A row becomes "section|key|value|time", which lets tests match a prefix and leave
            // the time out.
            rows << cols.join(QLatin1Char('|'));
        }
        // The statement has to be finalized first, because sqlite3_close refuses to close a
        // connection that still has one.
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return rows;
    }
};

TEST_F(SettingsStoreTest, CreatesFileAndTableThenReopensWithoutDdl)
{
    {
        // The inner block ends the first store, so the second one below opens a file that already
        // has its table.
        TMyAppSettings settings(DbFile());
        EXPECT_TRUE(IsExistingFile(DbFile()));
        settings.ForceStringValue(QStringLiteral("k"), QStringLiteral("v"), QString());
    }
    // Reopening keeps the rows: the table is found, not recreated.
    TMyAppSettings again(DbFile());
    EXPECT_EQ(again.ReadStringValue(QStringLiteral("k"), QString()), QStringLiteral("v"));
}

TEST_F(SettingsStoreTest, SectionsAndKeysIgnoreCaseValuesKeepIt)
{
    TMyAppSettings settings(DbFile());
    EXPECT_TRUE(settings.ForceStringValue(QStringLiteral("Key"), QStringLiteral("Value A"), QString()));
    EXPECT_EQ(settings.ReadStringValue(QStringLiteral("KEY"), QStringLiteral("DEFAULT")), QStringLiteral("Value A"));
    const QStringList rows = RawRows();
    ASSERT_EQ(rows.size(), 1);
    // An empty section is stored as "default" and the key in lower case, while the value keeps its
    // capitals. Only the prefix is compared, as the time that follows varies.
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("default|key|Value A|"))) << qPrintable(rows[0]);
}

TEST_F(SettingsStoreTest, WritingTwiceLeavesOneRowWithTheLaterValue)
{
    TMyAppSettings settings(DbFile());
    settings.ForceIntValue(QStringLiteral("runCount"), 1, QStringLiteral("default"));
    // Key and section differ from the first write in case only, so this must replace the row: one
    // row remains, with 5.
    settings.ForceIntValue(QStringLiteral("RUNCOUNT"), 5, QStringLiteral("Default"));
    EXPECT_EQ(RawRows().size(), 1);
    // The TEXT column stores numbers as their text.
    EXPECT_EQ(settings.ReadValue(QStringLiteral("runcount"), QString()), QVariant(QStringLiteral("5")));
    EXPECT_EQ(settings.ReadIntValue(QStringLiteral("runcount"), QString()), 5);
}

TEST_F(SettingsStoreTest, ReadsOfMissingOrNonNumericValues)
{
    TMyAppSettings settings(DbFile());
    settings.ForceStringValue(QStringLiteral("text"), QStringLiteral("12abc"), QString());
    // 2 to the power of 40 does not fit in 32 bits, so this shows that large numbers survive being
    // stored as text.
    settings.ForceValue(QStringLiteral("big"), QVariant(qint64(1) << 40), QString());
    settings.ForceValue(QStringLiteral("real"), QVariant(2.5), QString());
    EXPECT_FALSE(settings.ReadValue(QStringLiteral("never"), QString()).isValid());
    EXPECT_EQ(settings.ReadIntValue(QStringLiteral("never"), QString()), 0);
    // Text that is not wholly a number reads as 0: "12abc" does not give 12. A missing key gives
    // the same 0, so ReadValue is needed to tell the two apart.
    EXPECT_EQ(settings.ReadIntValue(QStringLiteral("text"), QString()), 0);
    EXPECT_EQ(settings.ReadValue(QStringLiteral("big"), QString()).toLongLong(), qint64(1) << 40);
    EXPECT_DOUBLE_EQ(settings.ReadValue(QStringLiteral("real"), QString()).toDouble(), 2.5);
    // An empty key is never written or read.
    EXPECT_FALSE(settings.ForceStringValue(QString(), QStringLiteral("x"), QString()));
    EXPECT_FALSE(settings.ReadValue(QString(), QString()).isValid());
    // Deleting a key that was never stored still counts as success.
    EXPECT_TRUE(settings.DeleteValue(QStringLiteral("never"), QString()));
    EXPECT_TRUE(settings.DeleteValue(QStringLiteral("TEXT"), QString()));
    EXPECT_FALSE(settings.ReadValue(QStringLiteral("text"), QString()).isValid());
}

// The stored time once took its separator from the locale ("13.05.00" in some); readers
// expect ":" always.
TEST_F(SettingsStoreTest, StoredTimeUsesColonsWhateverTheLocale)
{
    // Keeps the default locale, which is shared by the whole process. The checks in the loop are
    // EXPECTs, which do not leave the test, so a mismatch there still reaches the line that
    // restores it.
    const QLocale previous;
    for (const char* name : {"fi_FI", "it_IT", "de_DE", "C"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        const QString time = TSmallDb::FmtDateTime(QDateTime(QDate(2024, 3, 9), QTime(13, 5, 7)));
        EXPECT_EQ(time, QStringLiteral("2024-03-09 13:05:07")) << name;
    }
    {
        TMyAppSettings settings(DbFile());
        settings.ForceStringValue(QStringLiteral("k"), QStringLiteral("v"), QString());
    }
    QLocale::setDefault(previous);
    const QStringList rows = RawRows();
    ASSERT_EQ(rows.size(), 1);
    // Tied to the end of the row because the time is the last column.
    const QRegularExpression pattern(QStringLiteral("\\|\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
    EXPECT_TRUE(pattern.match(rows[0]).hasMatch()) << qPrintable(rows[0]);
}

TEST_F(SettingsStoreTest, TransactionMisuseRaisesWithItsMessage)
{
    TMyAppSettings settings(DbFile());
    EXPECT_FALSE(settings.InTrans());
    try {
        settings.CommitTrans();
        // Reached only if nothing was thrown. FAIL also leaves the test, so a missing exception
        // cannot pass unnoticed.
        FAIL();
    } catch (const ESettingsError& e) {
        EXPECT_STREQ(e.what(), "Database is not in transaction!");
    }
    EXPECT_THROW(settings.RollbackTrans(), ESettingsError);
    settings.StartTrans();
    EXPECT_TRUE(settings.InTrans());
    try {
        // Transactions do not nest. The failed second start leaves the first one open, so the
        // commit below still succeeds.
        settings.StartTrans();
        FAIL();
    } catch (const ESettingsError& e) {
        EXPECT_STREQ(e.what(), "Database is already in transaction!");
    }
    settings.CommitTrans();
    EXPECT_FALSE(settings.InTrans());
}

TEST_F(SettingsStoreTest, TransactionGuardRollsBackUnlessCommitted)
{
    TMyAppSettings settings(DbFile());
    try {
        // The guard is destroyed while the exception unwinds, before the handler is entered, so
        // the rollback is complete when the checks below run.
        TSettingsTransaction trans(settings);
        settings.ForceStringValue(QStringLiteral("lost"), QStringLiteral("1"), QString());
        throw std::runtime_error("between the writes");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(settings.InTrans());
    EXPECT_FALSE(settings.ReadValue(QStringLiteral("lost"), QString()).isValid());

    {
        TSettingsTransaction trans(settings);
        settings.ForceStringValue(QStringLiteral("kept"), QStringLiteral("1"), QString());
        // Without this call the end of the block would roll the write back, as in the case above.
        trans.Commit();
    }
    EXPECT_EQ(settings.ReadIntValue(QStringLiteral("kept"), QString()), 1);
}

TEST_F(SettingsStoreTest, EditorFileHistoryNeedsAnExistingFileAndATransaction)
{
    const QString file = FDir.filePath(QStringLiteral("Site/Index.html"));
    WriteTestFile(file, "<p>");
    TMyAppSettings settings(DbFile());

    // No transaction is open yet, and the call refuses to run without one even for an existing
    // file.
    EXPECT_THROW(settings.AddEditorFileHistory(file), std::logic_error);

    TSettingsTransaction trans(settings);
    // A file that does not exist is skipped without an error, which is why one history row is
    // expected below and not two.
    settings.AddEditorFileHistory(FDir.filePath(QStringLiteral("missing.html")));
    settings.AddEditorFileHistory(file);
    trans.Commit();

    const QString folder = FDir.filePath(QStringLiteral("Site/"));
    // Sections are stored in lower case, so raw queries must spell them that way, while reads
    // through the store may use "RecentFolders".
    EXPECT_EQ(RawRows(QStringLiteral("Section='editor_file_history'")).size(), 1);
    EXPECT_EQ(settings.ReadStringValue(file, QStringLiteral("editor_file_history")), file);
    EXPECT_EQ(settings.ReadStringValue(folder, QStringLiteral("RecentFolders")), folder);
    const QStringList rows = RawRows(QStringLiteral("Section='recentfolders'"));
    ASSERT_EQ(rows.size(), 1);
    // Adding a file also records its folder, with a trailing slash. The key is the lower-cased
    // path, and the value keeps the real case that is needed to open it.
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("recentfolders|") + folder.toLower() + QLatin1Char('|') + folder));
}

TEST_F(SettingsStoreTest, UnopenableFileRaisesAtConstruction)
{
    const QString folderAsFile = FDir.filePath(QStringLiteral("sub"));
    ASSERT_TRUE(QDir(FDir.path()).mkdir(QStringLiteral("sub")));
    // SQLite creates a missing file but no missing folders, so the absent "missing" folder makes
    // the open fail.
    EXPECT_THROW(TMyAppSettings settings(folderAsFile + QStringLiteral("/missing/x.sqlite3")), ESqliteError);
}

// Two connections on one file, each writing in immediate transactions: the busy timeout
// makes the second wait instead of failing.
TEST_F(SettingsStoreTest, ConcurrentWritersOnSeparateConnectionsAllLand)
{
    { TMyAppSettings create(DbFile()); }
    auto writer = [this](const QString& aPrefix) {
        // Each thread opens its own store, so no connection is shared between them. The prefixes
        // keep the keys apart: a0 to a24 and b0 to b24 make the 50 rows expected.
        TMyAppSettings settings(DbFile());
        for (int i = 0; i < 25; ++i) {
            TSettingsTransaction trans(settings);
            settings.ForceIntValue(aPrefix + QString::number(i), i, QStringLiteral("load"));
            trans.Commit();
        }
    };
    std::thread a(writer, QStringLiteral("a"));
    std::thread b(writer, QStringLiteral("b"));
    // Both threads must have ended before the rows are counted, and before the fixture they use
    // through the captured pointer goes away.
    a.join();
    b.join();
    EXPECT_EQ(RawRows(QStringLiteral("Section='load'")).size(), 50);
}

} // namespace
