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
    // The revision of the current text, bumped by every insert and delete.
    virtual qint64 GetTextRevision() const = 0;
    // The serial of the processed body in the page this editor has published (the one a load
    // of the page shows, which the next edit's patch starts from); 0 when none is.
    virtual qint64 GetPublishedBodySerial() const = 0;
    // Puts the caret on the element of that tessid, as a click on it in the preview does:
    // just after character aCharIdxOfInnerTextElem of its aInnerTextElemIdx-th text run when
    // that is given, else on its start tag. False when there is no such element.
    virtual bool LocateHtmlTagInCodeEditor(qint64 aHtmlNodeUid, bool aCenterVertically,
                                           bool aAnimatedShowCaretPos, int aInnerTextElemIdx,
                                           int aCharIdxOfInnerTextElem,
                                           bool aTryDetectDblClick) = 0;

protected:
    IHtmlEditor() = default;
    Q_DISABLE_COPY_MOVE(IHtmlEditor)
};
