#include "app/AboutForm.h"

#include "toolkit/ZoHtmlLabel.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

TEST(AboutFormTest, VersionAndCopyrightYears)
{
    // Missing parts are filled with zeros up to four; an empty version becomes all zeros.
    EXPECT_EQ(TfrmAbout::FormatVersion(QStringLiteral("1.2.3")), QStringLiteral("1.2.3.0"));
    EXPECT_EQ(TfrmAbout::FormatVersion(QStringLiteral("4.5.6.7")), QStringLiteral("4.5.6.7"));
    EXPECT_EQ(TfrmAbout::FormatVersion(QString()), QStringLiteral("0.0.0.0"));
    // 2026 is the first year, so it stands alone; a later year makes a range.
    EXPECT_TRUE(TfrmAbout::CopyrightLine(2026).contains(QStringLiteral("&copy; 2026 ")));
    EXPECT_TRUE(TfrmAbout::CopyrightLine(2031).contains(QStringLiteral("&copy; 2026-2031 ")));
}

TEST(AboutFormTest, ShowsTheVersionOpensLinksAndClosesOnEscape)
{
    const QString oldVersion = QCoreApplication::applicationVersion();
    // The form takes the version while it is constructed, so the old one can be restored at once.
    QCoreApplication::setApplicationVersion(QStringLiteral("2.1"));
    TfrmAbout about;
    QCoreApplication::setApplicationVersion(oldVersion);
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About Vantle"));
    EXPECT_EQ(about.lblVer->text(), QStringLiteral("2.1.0.0"));
    EXPECT_FALSE(about.imgLogo->pixmap().isNull());

    QStringList opened;
    about.OpenUrl = [&](const QString& aUrl) { opened.append(aUrl); };
    emit about.lblCredits->linkActivated(QString::fromLatin1(TfrmAbout::CreditsUrl));
    EXPECT_EQ(opened, QStringList{QString::fromLatin1(TfrmAbout::CreditsUrl)});

    about.show();
    // Escape has to close the window even with Shift held.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::ShiftModifier);
    QCoreApplication::sendEvent(&about, &escape);
    EXPECT_FALSE(about.isVisible());
    about.show();
    about.btnClose->click();
    EXPECT_FALSE(about.isVisible());
}
