// The completion list: a small borderless list under the caret of a code editor with the
// items of the context there. It never takes the focus: the editor keeps the keyboard, and
// the main window's key handling offers each key to the list first while it shows. It
// filters as the user types, puts an exact match first and hands the chosen item back to
// the editor that showed it. One list serves the whole process.
//
// The editor is held by QPointer: closing its tab under the list hides the list, and a key
// that would accept then reaches nothing.
#pragma once

#include "interfaces/ICodeCompListWindow.h"
#include "lang/CodeCompleteIntf.h"
#include "toolkit/BaseForm.h"

#include <QPointer>

#include <vector>

class TzoStringTree;

class TfrmCodeCompList final : public TfrmBase, public ICodeCompListWindow
{
    Q_OBJECT

public:
    explicit TfrmCodeCompList(QWidget* aParent = nullptr);
    ~TfrmCodeCompList() override;

    // The process's list, made on first use; gone with the application.
    static TfrmCodeCompList& Inst();

    bool AddCodeCompItem(const TCodeCompItem& aItem) override;
    void HideListWindow() override;
    bool IsDisplaying() const override;
    // aClient must be a QObject (the editor's completion); the list watches it.
    void ShowListWindow(const TCodeCompContext& aToken, TCodeCompItemList& aItems,
                        const QPoint& aScreenPos, ICodeCompClient* aClient) override;
    void HandleNewCodeCompleteContext(const TCodeCompContext& aNewToken) override;
    bool HandleShortcut(const QKeyEvent& aKeyMsg, bool& aHandled) override;
    bool IsEatenKey(int aKey) const override;

    // For tests: the names in the order shown, and the selected one.
    std::vector<std::string> VisibleNames() const;
    std::string SelectedName() const;
    const TCodeCompContext& Context() const { return FContext; }

    static constexpr int WindowWidth = 284;
    static constexpr int VisibleRows = 12;

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;
    void hideEvent(QHideEvent* aEvent) override;

private:
    // Shows the items that match the context's match string, an exact match first; false
    // when none does.
    bool Filter();
    // Selects the first shown name that begins with the match string, else the first.
    void SelectTopmost();
    void MoveSelection(int aKey);
    void AcceptSelected(const std::string& aAppend = {});
    void PlaceAt(const QPoint& aScreenPos);
    ICodeCompClient* Client() const;
    void ForgetClient();

    TzoStringTree* FTree;
    TCodeCompItemList FItems;
    // Item indexes in the order shown.
    std::vector<std::size_t> FShown;
    TCodeCompContext FContext;
    QPointer<QObject> FClientObject;
    ICodeCompClient* FClient = nullptr;
};
