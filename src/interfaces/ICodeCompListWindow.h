#pragma once

#include "interfaces/LangForward.h"

#include <QPoint>
#include <QtGlobal>

class ICodeCompClient;
class QKeyEvent;

// The one completion list of the process: a list that never takes the focus, so the editor
// keeps the keyboard and offers the list each key first. UI thread only.
class ICodeCompListWindow
{
public:
    virtual ~ICodeCompListWindow() = default;

    virtual bool AddCodeCompItem(const TCodeCompItem& aItem) = 0;
    virtual void HideListWindow() = 0;
    virtual bool IsDisplaying() const = 0;
    // Takes the items out of aItems and keeps its own copy of aToken. aScreenPos is the
    // bottom-left of the caret line on the screen; aClient must outlive the showing list.
    virtual void ShowListWindow(const TCodeCompContext& aToken, TCodeCompItemList& aItems,
                                const QPoint& aScreenPos, ICodeCompClient* aClient) = 0;
    // Refilters for the new context; hides when the target moved or nothing matches.
    virtual void HandleNewCodeCompleteContext(const TCodeCompContext& aNewToken) = 0;
    // Only while displaying; aHandled receives the result.
    virtual bool HandleShortcut(const QKeyEvent& aKeyMsg, bool& aHandled) = 0;
    // The navigation keys the list consumes while it shows; aKey is a Qt::Key.
    virtual bool IsEatenKey(int aKey) const = 0;

protected:
    ICodeCompListWindow() = default;
    Q_DISABLE_COPY_MOVE(ICodeCompListWindow)
};
