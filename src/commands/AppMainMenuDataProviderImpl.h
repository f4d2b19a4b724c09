// The command catalogue: every command of the program grouped into categories, a search
// over their captions, the command bound to a key, and a command's caption or execution by
// its id. Built whole on the UI thread when it is made, before the main window exists, so
// no reader ever sees a partial catalogue; it never changes afterwards.
//
// Searches: each one makes its own immutable result; results are installed on the UI thread
// on a later turn, newest only (a result older than the installed one is dropped), and the
// installed result is what GetSearchResults and the search-mode lookups answer. UI thread
// only.
#pragma once

#include "commands/CatalogueContext.h"
#include "commands/CmdSearch.h"
#include "commands/ZoCmdList.h"
#include "interfaces/IMenuDataProvider.h"

#include <QHash>
#include <QObject>
#include <QStringList>

#include <memory>

class TdmAppMainMenuDataProviderImpl final : public QObject, public IMenuDataProvider
{
    Q_OBJECT

public:
    // With aBuild false the catalogue starts empty (tests add their own commands).
    explicit TdmAppMainMenuDataProviderImpl(TCatalogueServices aServices, QObject* aOwner = nullptr,
                                            bool aBuild = true);
    ~TdmAppMainMenuDataProviderImpl() override;

    // Appends one command and files it under its category (tests and benchmarks).
    TZoCmd* AddCommand(std::unique_ptr<TZoCmd> aCmd);

    int GetCategoryCount() const override;
    QString GetCategoryName(int aCatIdx) const override;
    int GetMenuItemCount(const QString& aCatName, bool aSearchMode) const override;
    int GetMenuItemCount(int aCatIdx, bool aSearchMode) const override;
    QString GetMenuItemName(const QString& aCatName, bool aSearchMode, int aMenuIdx) const override;
    QString GetMenuShortcutText(const QString& aCatName, bool aSearchMode,
                                int aMenuIdx) const override;
    QVariant ExecMenuItem(const QString& aCatName, bool aSearchMode, int aMenuIdx) override;
    TZoCmd* GetMenuItem(const QString& aCatName, bool aSearchMode, int aMenuIdx) const override;
    TCatInfo GetSearchResults() const override;
    void SearchMenuItems(const QString& aCatName, const QString& aSearchStr,
                         TCallBackSearchDone aCallBack) override;
    QString GetMenuItemCaptionByCommandId(const QString& aCmdId) const override;
    bool ExecMenuItemByCommandId(const QString& aCmdId) override;
    TZoCmdList* GetCmdList() const override;
    TZoCmd* FindMenuItemByShortcut(int aKey, Qt::KeyboardModifiers aShift) const override;

private:
    void GroupCommand(TZoCmd* aCmd);
    const TZoCmdList* ItemList(const QString& aCatName, bool aSearchMode) const;
    void InstallSearchResult(const TCmdSearchResultPtr& aResult);

    TCatalogueContext FContext;
    std::unique_ptr<TZoCmdList> FCmdList;
    QStringList FCategoryNames;
    QHash<QString, std::shared_ptr<TZoCmdList>> FCategoryMap;
    // Never null: before the first search, an empty one.
    TCmdSearchResultPtr FSearchResults;
    quint64 FLastSearchGeneration = 0;
};
