// The small types that travel between the preview and the editors and main window: a row of
// the applied-CSS pane (also what an editor is asked to locate) and an entry of the list of
// files a previewed page links.
#pragma once

#include <QString>
#include <QtGlobal>

enum TTreeItemType : int { itNone, itSelector, itInheritance, itCssProp, itClosingBrace };

// A declaration's state as the page computed it.
enum TCssPropStatus : int { psActive, psCancelled, psInactive };

// One row of the applied-CSS pane. A value type: holders copy it, since the pane replaces
// its rows when it shows the next element.
class TCSSInfoItem
{
public:
    // The inspected element's tessid; -1 for none.
    qint64 HtmlNodeId = -1;
    TTreeItemType ItemType = itNone;
    // "Built-in Styles" for a rule without a selector.
    QString Selector;
    // For an inheritance row: the ancestor the rules below come from.
    QString Inheritance;
    QString AttrValue;
    QString AttrName;
    // The style sheet's URL without its reload parameter; empty for inline styles.
    QString CssFileLink;
    QString CssFileNameOnly;
    TCssPropStatus CssPropStatus = psActive;
    // Trimmed.
    QString Media;

    void Assign(const TCSSInfoItem& aSrc) { *this = aSrc; }
    bool IsInlineStyles() const { return CssFileLink.isEmpty(); }
    // A file: link, in any letter case.
    bool IsLocalCssFile() const;

    friend bool operator==(const TCSSInfoItem&, const TCSSInfoItem&) = default;
};

// A file linked by the previewed page.
class TExternalFileInfo
{
public:
    // Without extension.
    QString FileName;
    // With its dot.
    QString FileExt;
    // "css" or "js".
    QString ContentType;
    // Absolute, without the reload parameter.
    QString FullUrl;
    // A code editor holds the file.
    bool Opened = false;

    friend bool operator==(const TExternalFileInfo&, const TExternalFileInfo&) = default;
};

// aUrl cut just before the first "?tess_reload=", else before the first "&tess_reload=";
// everything after the cut goes. Unchanged when it holds neither.
QString StripCssReloadParam(const QString& aUrl);
