// The base of the program's OK/Cancel dialogs: the content goes into pnlMain, the buttons
// sit in pnlBottom on the right, and Escape cancels. Centred on the main window.
#pragma once

#include <QDialog>

class QHBoxLayout;
class QVBoxLayout;
class TzoChromeButton;

class TdlgBase : public QDialog
{
    Q_OBJECT

public:
    // A null aParent means the program's main window.
    explicit TdlgBase(QWidget* aParent = nullptr);

    QWidget* pnlMain;
    QWidget* pnlBottom;
    TzoChromeButton* btnCancel;
    TzoChromeButton* btnOK;

    void btnOKClick() { accept(); }
    void btnCancelClick() { reject(); }

protected:
    // Escape without modifiers clicks btnCancel; a subclass calls this first.
    void keyPressEvent(QKeyEvent* aEvent) override;
    // pnlMain's layout, for the content.
    QVBoxLayout* MainLayout() const { return FMainLayout; }
    // pnlBottom's layout; buttons added at index 0 sit left of the stretch.
    QHBoxLayout* BottomLayout() const { return FBottomLayout; }

private:
    QVBoxLayout* FMainLayout;
    QHBoxLayout* FBottomLayout;
};
