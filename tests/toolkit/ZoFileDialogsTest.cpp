/*
 * Checks how a path is shortened to a pixel width: one that fits stays unchanged, a wider one
 * loses folders to an ellipsis but keeps its file name, and a name too wide by itself is still cut
 * to fit.
 */
#include "toolkit/ZoFileDialogs.h"

#include <QFont>
#include <QFontMetrics>
#include <gtest/gtest.h>

class MinimizeFileNameTest : public ::testing::Test
{
protected:
    QFontMetrics FMetrics{QFont()};
    const QString FName = QString::fromUtf8("😀-style-é€.css");
    const QString FPath =
        QString::fromUtf8("/home/user/projects/é€😀 site/assets/stylesheets/vendor/") + FName;
};

TEST_F(MinimizeFileNameTest, LeavesAFittingPathAlone)
{
    const int width = FMetrics.horizontalAdvance(FPath);
    EXPECT_EQ(MinimizeFileName(FPath, FMetrics, width), FPath);
}

TEST_F(MinimizeFileNameTest, DropsFoldersButKeepsTheFileName)
{
    // With a zero advance the width checks would pass without proving anything.
    ASSERT_GT(FMetrics.horizontalAdvance(FName), 0);
    const int fullWidth = FMetrics.horizontalAdvance(FPath);
    // The narrowest width that still holds the whole name behind an ellipsis; any less and the
    // name itself would have to be cut.
    const int tightest = FMetrics.horizontalAdvance(QString::fromUtf8("…/") + FName);
    for (const int width : {fullWidth - 1, fullWidth / 2, tightest}) {
        const QString shown = MinimizeFileName(FPath, FMetrics, width);
        EXPECT_LE(FMetrics.horizontalAdvance(shown), width) << qPrintable(shown);
        EXPECT_TRUE(shown.endsWith(u'/' + FName)) << qPrintable(shown);
        EXPECT_TRUE(shown.contains(QString::fromUtf8("…"))) << qPrintable(shown);
    }
}

TEST_F(MinimizeFileNameTest, FitsEvenWhenTheNameAloneIsTooWide)
{
    const int width = FMetrics.horizontalAdvance(FName) / 2;
    const QString shown = MinimizeFileName(FPath, FMetrics, width);
    EXPECT_LE(FMetrics.horizontalAdvance(shown), width) << qPrintable(shown);
}
