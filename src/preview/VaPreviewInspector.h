// The preview's half of the link between page and source through the tessid attribute: the
// element at the HTML editor's caret is selected in the page, and a click in the page is
// located in the source and inspected (its applied CSS rules reported). It also keeps the
// inspect mode, which tells the page whether a click inspects at all.
//
// The preview frame owns it; it follows edits only while that frame is the showing preview.
#pragma once

#include "foundation/VaAppEvents.h"

#include <QObject>
#include <QString>
#include <QtGlobal>

#include <functional>

class TfraWebPreview;
struct TVaProcessMessage;

class TVaPreviewInspector final : public QObject
{
    Q_OBJECT

public:
    // Receives the applied rules of the element the user inspected (a JSON array), on a
    // later turn of the event loop than the page's message.
    using TInspectedProc = std::function<void(const QString& aCssInfoInJson)>;

    TVaPreviewInspector(TfraWebPreview& aPreview, TInspectedProc aOnInspected);

    bool InspectOn() const { return FInspectOn; }
    // The page learns it at the next prelude.
    void SetInspectOn(bool aValue) { FInspectOn = aValue; }
    // Flips inspect mode and, when the preview shows, tells the page at once.
    void ToggleInspectMode();

    // The tessid of the element selected in the page; -1 for none.
    qint64 SelectedHtmlNodeId() const { return FSelectedHtmlNodeId; }
    // Takes the element at the caret of the active HTML editor as the selected one, so that
    // the next prelude selects it again.
    void RememberCaretElement();

    // Turns the page's locate and inspect messages into events and follows its busy mode;
    // false for any other message.
    bool HandleProcessMessage(const TVaProcessMessage& aMessage);
    // The page is busy gathering an element's applied styles: the hour-glass shows over the
    // whole program meanwhile. Ending it when it is not on does nothing.
    void SetBusyMode(bool aBusy);
    // Activates the code editor the user works in, after the double click in the page.
    void BackToCodeEditor();

private:
    void OnHtmlCodeEditorJumpedToNewNode(const TEventHtmlCodeEditorJumpedToNewNode& aEvent);
    void OnUserWantToInspectHtmlNode(const TEventUserWantToInspectHtmlNode& aEvent);
    bool IsOwnPage(const QString& aUrl) const;

    TfraWebPreview& FPreview;
    TInspectedProc FOnInspected;
    bool FInspectOn = true;
    qint64 FSelectedHtmlNodeId = -1;
    bool FBusy = false;
};
