#pragma once

#include <QString>
#include <QVariant>
#include <QtCore/qnamespace.h>
#include <QtGlobal>

#include <functional>

class TZoCmd;
class TZoCmdList;
struct TCatInfo;

// Runs on the UI thread once a search has finished.
using TCallBackSearchDone = std::function<void()>;

// The command catalogue: its categories and commands for the searchable menu, search,
// execution by id and shortcut lookup. UI thread only.
// Category and item indexes count from 0; with aSearchMode the item list is the last
// search's result, whatever the category. Out-of-range indexes, unknown names and ids give
// empty texts, zero counts, nullptr, an empty value or false. Commands are owned by the
// catalogue and live as long as it does.
class IMenuDataProvider
{
public:
    virtual ~IMenuDataProvider() = default;

    virtual int GetCategoryCount() const = 0;
    virtual QString GetCategoryName(int aCatIdx) const = 0;
    // Category names compare case-sensitively.
    virtual int GetMenuItemCount(const QString& aCatName, bool aSearchMode) const = 0;
    // Always counts the category's own list; aSearchMode changes nothing here.
    virtual int GetMenuItemCount(int aCatIdx, bool aSearchMode) const = 0;
    virtual QString GetMenuItemName(const QString& aCatName, bool aSearchMode, int aMenuIdx) const = 0;
    virtual QString GetMenuShortcutText(const QString& aCatName, bool aSearchMode,
                                        int aMenuIdx) const = 0;
    // The action's value, empty unless the action gives one.
    virtual QVariant ExecMenuItem(const QString& aCatName, bool aSearchMode, int aMenuIdx) = 0;
    virtual TZoCmd* GetMenuItem(const QString& aCatName, bool aSearchMode, int aMenuIdx) const = 0;
    // Always one search's complete result; once searches stop, that of the last one started.
    virtual TCatInfo GetSearchResults() const = 0;
    // Returns at once; an empty aCatName searches every category.
    virtual void SearchMenuItems(const QString& aCatName, const QString& aSearchStr,
                                 TCallBackSearchDone aCallBack) = 0;
    // Ids compare case-sensitively.
    virtual QString GetMenuItemCaptionByCommandId(const QString& aCmdId) const = 0;
    // False, running nothing, when the catalogue lacks the id.
    virtual bool ExecMenuItemByCommandId(const QString& aCmdId) = 0;
    virtual TZoCmdList* GetCmdList() const = 0;
    // aKey is a Qt::Key; a key of the numeric keypad comes with Qt::KeypadModifier and finds
    // only keypad bindings. Commands whose shortcut is for display only are never found.
    virtual TZoCmd* FindMenuItemByShortcut(int aKey, Qt::KeyboardModifiers aShift) const = 0;

protected:
    IMenuDataProvider() = default;
    Q_DISABLE_COPY_MOVE(IMenuDataProvider)
};
