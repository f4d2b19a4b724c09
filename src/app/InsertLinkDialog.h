// The "Insert Hyperlink" dialog: a URL, a file chooser that turns a file into a link
// relative to the page's folder, "open in a new window", and Remove Link.
//
// Links are URLs: a chosen path has its space, "#", "?" and "%" percent-encoded (a full
// path becomes a file:/// URL), and the URL in the box is decoded before it is resolved
// to a file, so "my%20page.html" finds "my page.html".
#pragma once

#include "app/BaseDialog.h"

#include <functional>

class QCheckBox;
class QLabel;
class TZoEdit;
class TzoChromeButton;

class TdlgInsertLink : public TdlgBase
{
    Q_OBJECT

public:
    explicit TdlgInsertLink(QWidget* aParent = nullptr);

    QLabel* lblUrl;
    TZoEdit* edtUrl;
    TzoChromeButton* btnOpenFile;
    QCheckBox* chkBlankTarget;
    TzoChromeButton* btnRemoveLink;

    // The folder relative links are made and resolved against; empty for none.
    QString BaseUrl() const { return FBaseUrl; }
    void SetBaseUrl(const QString& aBaseUrl) { FBaseUrl = aBaseUrl; }

    // The open-file dialog for one existing file (aFileName in and out); tests replace it.
    std::function<bool(QString& aFileName, const QString& aInitialDir)> PickFile;

    void btnOpenFileClick();
    void btnRemoveLinkClick();

    // The href for a local path: relative paths stay relative, absolute ones become file
    // URLs; space, "#", "?", "%" and control characters are percent-encoded.
    static QString PathToUrl(const QString& aPath);
    // The local path an href names: a file URL's path, or the href's path decoded (its
    // query and fragment dropped); empty for a web address.
    static QString UrlToPath(const QString& aUrl);

protected:
    void keyPressEvent(QKeyEvent* aEvent) override;

private:
    QString FBaseUrl;
};

// Shows the dialog modally; on OK, aUrl and aTarget ("_blank" or empty) take its values and
// the answer is true; otherwise both stay as they were.
bool ShowInsertLinkDialog(QString& aUrl, QString& aTarget, const QString& aBaseUrl);
