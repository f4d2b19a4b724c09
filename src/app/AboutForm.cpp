#include "app/AboutForm.h"

#include "app/MyApp.h"
#include "foundation/ZoFileUtils.h"
#include "toolkit/ZoHtmlLabel.h"
#include "toolkit/ZoShellUtils.h"
#include "toolkit/ZoUiUtils.h"

#include <QDate>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int FirstCopyrightYear = 2026;

} // namespace

QString TfrmAbout::FormatVersion(const QString& aVersion)
{
    QStringList parts = aVersion.split(u'.', Qt::SkipEmptyParts);
    QStringList numbers;
    for (int i = 0; i < 4; ++i)
        numbers.append(QString::number(i < parts.size() ? parts[i].toInt() : 0));
    return numbers.join(u'.');
}

QString TfrmAbout::CopyrightLine(int aCurrentYear)
{
    // A range appears only once the year has moved on: 2028 gives "2026-2028", while 2026, or a
    // clock set to an earlier year, gives plain "2026".
    const QString years = aCurrentYear > FirstCopyrightYear
                              ? QStringLiteral("%1-%2").arg(FirstCopyrightYear).arg(aCurrentYear)
                              : QString::number(FirstCopyrightYear);
    return QStringLiteral("Copyright &copy; %1 <a href=\"%2\">The Vantle authors</a>.")
        .arg(years, QString::fromLatin1(TVaApp::WebsiteUrl));
}

TfrmAbout::TfrmAbout(QWidget* aParent)
    : TfrmBase(aParent ? aParent : GetMessageBoxMainForm(), Qt::Dialog), imgLogo(new QLabel(this)),
      lblName(new QLabel(QStringLiteral("Vantle"), this)), lblVer(new QLabel(this)),
      lblCredits(new TZoHtmlLabel(this)), lblCopyright(new TZoHtmlLabel(this)),
      btnClose(new QPushButton(QStringLiteral("&Close"), this))
{
    setWindowTitle(QStringLiteral("About Vantle"));
    imgLogo->setPixmap(QIcon(QStringLiteral(":/icons/app-logo.svg")).pixmap(128, 128));
    QFont big = lblName->font();
    big.setPointSizeF(big.pointSizeF() * 2);
    big.setBold(true);
    lblName->setFont(big);
    lblVer->setObjectName(QStringLiteral("lblVer"));
    lblVer->setText(FormatVersion(GetFileVersionString(QString())));
    lblCredits->setText(
        QStringLiteral("Vantle is powered by some <a href=\"%1\">open source software</a>.")
            .arg(QString::fromLatin1(CreditsUrl)));
    lblCopyright->setText(CopyrightLine(QDate::currentDate().year()));

    auto* top = new QHBoxLayout;
    top->addWidget(imgLogo);
    auto* names = new QVBoxLayout;
    names->addStretch(1);
    names->addWidget(lblName);
    names->addWidget(lblVer);
    names->addStretch(1);
    top->addLayout(names, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lblCredits);
    layout->addWidget(lblCopyright);
    layout->addWidget(btnClose, 0, Qt::AlignRight);

    // The handler below looks OpenUrl up at each click, so replacing it after construction takes
    // effect; an empty function makes the links do nothing.
    OpenUrl = [](const QString& aUrl) { ShellOpen(aUrl); };
    auto open = [this](const QString& aUrl) {
        if (OpenUrl)
            OpenUrl(aUrl);
    };
    connect(lblCredits, &QLabel::linkActivated, this, open);
    connect(lblCopyright, &QLabel::linkActivated, this, open);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
}

void TfrmAbout::keyPressEvent(QKeyEvent* aEvent)
{
    if (aEvent->key() == Qt::Key_Escape) {
        close();
        return;
    }
    TfrmBase::keyPressEvent(aEvent);
}

void ShowAboutBox()
{
    auto* about = new TfrmAbout;
    // The form is allocated with new and no pointer to it is kept, so this attribute is what frees
    // it. show() returns at once, so the caller goes on while the box is open.
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->setWindowModality(Qt::ApplicationModal);
    about->show();
}
