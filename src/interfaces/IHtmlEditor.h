#pragma once

#include "interfaces/ICodeEditor.h"
#include "interfaces/LangForward.h"

#include <QString>
#include <QtGlobal>

// An HTML editor's operations on the element at a position. UI thread only.
// Nodes are borrowed from the installed element model and stay valid until the next parse
// result replaces it; an empty aFileName skips the pieces that come from included files.
class IHtmlEditor : public virtual ICodeEditor
{
public:
    ~IHtmlEditor() override = default;

    // Removes the element's start and end tags and keeps its content selected.
    virtual bool ConvertHtmlTagToText(int aCaretPos) = 0;
    // The start tag the caret is in, or the element whose content holds the caret.
    virtual const TZoHtmlNode* GetCurrentHtmlStartTag(const QString& aFileName) const = 0;
    virtual const TZoHtmlNode* GetHtmlNodeAt(int aCaretPos) const = 0;
    virtual const TZoHtmlNode* GetHtmlNodeAtCaret(const QString& aFileName) const = 0;
    // Rewrites the tag's text in the editor; the element model catches up at the next parse.
    virtual bool SetHtmlTagAttrValue(const TZoHtmlNode* aHtmlNode, const QString& aAttrName,
                                     const QString& aAttrValue, bool aKeepSelection) = 0;

protected:
    IHtmlEditor() = default;
    Q_DISABLE_COPY_MOVE(IHtmlEditor)
};
