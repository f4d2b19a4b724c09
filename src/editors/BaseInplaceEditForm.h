// The small value windows that float next to the caret of a code editor to change the
// number or colour there with the mouse or the arrow keys. Every change goes back to the
// editor at once, so the text and the live preview follow. The windows never take the
// focus: the editor keeps the keyboard, and the window sees Escape, the arrows and the
// release of Alt through an application event filter.
//
// A window closes on Escape, on Alt's release, on a mouse release outside it, when the
// application is deactivated and when its editor goes; every way out tells the editor
// (InplaceEditDone) exactly once, unless the editor is gone. X11 window managers often take
// Alt+click for themselves: once the pointer has been in a window that wants clicks (the
// colour editor), releasing Alt leaves it open.
#pragma once

#include "toolkit/BaseForm.h"

#include <QPointer>
#include <QString>

class IInplaceEditClient
{
public:
    virtual ~IInplaceEditClient() = default;
    // The window is closing: the editor drops it, ends its undo group, takes the focus.
    virtual void InplaceEditDone() = 0;
    // Replace the symbol's text by aNewValue.
    virtual void InplaceEditValueChanged(const QString& aNewValue, bool aFlag) = 0;
};

class TfrmBaseInplaceEdit : public TfrmBase
{
    Q_OBJECT

public:
    explicit TfrmBaseInplaceEdit(QWidget* aParent = nullptr);
    ~TfrmBaseInplaceEdit() override;

    // Nothing without aClient, which must be a QObject (the window watches it). The window
    // frees itself when it closes.
    virtual void Show(int aX, int aY, int aSrcEditorLineHeight, IInplaceEditClient* aClient,
                      const QString& aInitValue);
    // Closes (and frees) the window, telling the client first.
    virtual void CloseEditor();

    const QString& OriginalValue() const { return FOriginalValue; }
    bool IsValueChanged() const
    {
        return !FAcceptedValue.isEmpty() && FAcceptedValue != FOriginalValue;
    }

protected:
    // An arrow key while the window shows; true when the window used it.
    virtual bool HandleArrowKey(int aKey);
    // Last words before the client is told the window closes.
    virtual void BeforeClose() {}
    // Whether releasing Alt closes the window now.
    virtual bool ClosesOnAltRelease() const { return true; }
    void SendValue(const QString& aValue);

    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;
    void closeEvent(QCloseEvent* aEvent) override;

    QString FOriginalValue;
    QString FAcceptedValue;

private:
    void TellClientDone();

    IInplaceEditClient* FClient = nullptr;
    QPointer<QObject> FClientObject;
    bool FClosing = false;
};
