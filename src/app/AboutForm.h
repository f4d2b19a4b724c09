// The About box: the logo, the program's name and version, the credits and copyright lines
// whose links the desktop opens, and Close (Escape closes too).
#pragma once

#include "toolkit/BaseForm.h"

#include <functional>

class QLabel;
class QPushButton;
class TZoHtmlLabel;

class TfrmAbout : public TfrmBase
{
    Q_OBJECT

public:
    explicit TfrmAbout(QWidget* aParent = nullptr);

    QLabel* imgLogo;
    QLabel* lblName;
    QLabel* lblVer;
    TZoHtmlLabel* lblCredits;
    TZoHtmlLabel* lblCopyright;
    QPushButton* btnClose;

    // Opens a web address; the desktop's default browser unless a test replaces it.
    std::function<void(const QString& aUrl)> OpenUrl;

    static constexpr const char* CreditsUrl = "https://vantle.example/credits";
    // "1.2.3" gives "1.2.3.0": always four numbers.
    static QString FormatVersion(const QString& aVersion);
    // The copyright line, its year range reaching aCurrentYear.
    static QString CopyrightLine(int aCurrentYear);

protected:
    void keyPressEvent(QKeyEvent* aEvent) override;
};

// Shows the About box over the main window, modal; it frees itself when closed.
void ShowAboutBox();
