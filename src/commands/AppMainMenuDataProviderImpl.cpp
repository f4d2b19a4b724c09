/*
 * Keeps the commands in one owning list, with a non-owning list per category beside it, and
 * answers lookups by position, id or shortcut. Positions go through ItemList, which picks a
 * category's list or the installed search result; where no list is found, callers get zero, null
 * or an empty value. A search is computed at once but installed from the queue, where it replaces
 * the previous result whole and rewrites the commands' highlight texts. A position in search mode
 * therefore refers to whichever result is installed at that moment.
 */
#include "commands/AppMainMenuDataProviderImpl.h"

#include "commands/CatalogueCommands.h"
#include "commands/ZoCmd.h"
#include "foundation/ProcQueue.h"

// Members are built in the order they are declared, so FContext receives *this before the lists
// exist and its constructor must not use the catalogue. Destruction runs the other way: the
// commands go first, while the context is still there.
TdmAppMainMenuDataProviderImpl::TdmAppMainMenuDataProviderImpl(TCatalogueServices aServices,
                                                               QObject* aOwner, bool aBuild)
    : QObject(aOwner), FContext(std::move(aServices), *this),
      FCmdList(std::make_unique<TZoCmdList>(/*aOwnsObjects*/ true)),
      FSearchResults(std::make_shared<TCmdSearchResult>())
{
    if (!aBuild)
        return;
    // Setup puts commands straight into the list without grouping them, hence the separate pass
    // below. AddCommand does both steps itself.
    CatalogueCommands::SetupAll(*FCmdList, FContext);
    // Categories in the order they first occur.
    for (TZoCmd* cmd : *FCmdList)
        GroupCommand(cmd);
}

TdmAppMainMenuDataProviderImpl::~TdmAppMainMenuDataProviderImpl() = default;

// The catalogue takes ownership; the returned pointer is only borrowed.
TZoCmd* TdmAppMainMenuDataProviderImpl::AddCommand(std::unique_ptr<TZoCmd> aCmd)
{
    TZoCmd* cmd = FCmdList->Add(std::move(aCmd));
    GroupCommand(cmd);
    return cmd;
}

void TdmAppMainMenuDataProviderImpl::GroupCommand(TZoCmd* aCmd)
{
    // Looking up a new category inserts a null pointer, and that null marks its first occurrence.
    // The names are kept in a list as well because a QHash has no dependable order.
    std::shared_ptr<TZoCmdList>& list = FCategoryMap[aCmd->Category()];
    if (!list) {
        FCategoryNames.append(aCmd->Category());
        // FCmdList already owns the command; a second owner would delete it twice.
        list = std::make_shared<TZoCmdList>(/*aOwnsObjects*/ false);
    }
    list->Add(aCmd);
}

const TZoCmdList* TdmAppMainMenuDataProviderImpl::ItemList(const QString& aCatName,
                                                           bool aSearchMode) const
{
    // The category name is ignored here: the search was already narrowed to its category. The
    // pointer may dangle once a newer result is installed, so it must not be kept.
    if (aSearchMode)
        return &FSearchResults->Items;
    const auto it = FCategoryMap.constFind(aCatName);
    return it == FCategoryMap.constEnd() ? nullptr : it->get();
}

int TdmAppMainMenuDataProviderImpl::GetCategoryCount() const
{
    return int(FCategoryNames.size());
}

QString TdmAppMainMenuDataProviderImpl::GetCategoryName(int aCatIdx) const
{
    return aCatIdx >= 0 && aCatIdx < FCategoryNames.size() ? FCategoryNames.at(aCatIdx) : QString();
}

int TdmAppMainMenuDataProviderImpl::GetMenuItemCount(const QString& aCatName,
                                                     bool aSearchMode) const
{
    const TZoCmdList* list = ItemList(aCatName, aSearchMode);
    return list ? list->Count() : 0;
}

int TdmAppMainMenuDataProviderImpl::GetMenuItemCount(int aCatIdx, bool /*aSearchMode*/) const
{
    const QString name = GetCategoryName(aCatIdx);
    // The index counts positions in GetCategoryName's order, and the full category is counted even
    // when search mode is asked for. An index out of range gives an empty name and so 0.
    return name.isEmpty() ? 0 : GetMenuItemCount(name, /*aSearchMode*/ false);
}

QString TdmAppMainMenuDataProviderImpl::GetMenuItemName(const QString& aCatName, bool aSearchMode,
                                                        int aMenuIdx) const
{
    const TZoCmd* cmd = GetMenuItem(aCatName, aSearchMode, aMenuIdx);
    return cmd ? cmd->Caption() : QString();
}

QString TdmAppMainMenuDataProviderImpl::GetMenuShortcutText(const QString& aCatName,
                                                            bool aSearchMode, int aMenuIdx) const
{
    const TZoCmd* cmd = GetMenuItem(aCatName, aSearchMode, aMenuIdx);
    return cmd ? cmd->GetShortCutText() : QString();
}

QVariant TdmAppMainMenuDataProviderImpl::ExecMenuItem(const QString& aCatName, bool aSearchMode,
                                                      int aMenuIdx)
{
    TZoCmd* cmd = GetMenuItem(aCatName, aSearchMode, aMenuIdx);
    if (!cmd)
        return {};
    // Execute needs a variable for this flag; its final value is not used, as no key press is
    // being handled here.
    bool eatKey = true;
    return cmd->Execute(eatKey);
}

TZoCmd* TdmAppMainMenuDataProviderImpl::GetMenuItem(const QString& aCatName, bool aSearchMode,
                                                    int aMenuIdx) const
{
    const TZoCmdList* list = ItemList(aCatName, aSearchMode);
    return list ? list->Items(aMenuIdx) : nullptr;
}

TCatInfo TdmAppMainMenuDataProviderImpl::GetSearchResults() const
{
    // The shared pointer goes along with the list so that the list outlives the installation of a
    // newer result.
    return TCatInfo{&FSearchResults->Items, FSearchResults};
}

void TdmAppMainMenuDataProviderImpl::SearchMenuItems(const QString& aCatName,
                                                     const QString& aSearchStr,
                                                     TCallBackSearchDone aCallBack)
{
    // A search over the catalogue takes microseconds, less than handing it to a worker
    // would; its result is still installed on a later turn, as callers expect.
    TCmdSearchResultPtr result =
        SearchCommands(*FCmdList, aCatName, aSearchStr, ++FLastSearchGeneration);
    // The callback runs even if the result is dropped as outdated, so what it then reads from
    // GetSearchResults may belong to a newer search.
    ProcQueue::Enqueue(
        [this, result = std::move(result), callBack = std::move(aCallBack)] {
            InstallSearchResult(result);
            if (callBack)
                callBack();
        },
        this);
}

void TdmAppMainMenuDataProviderImpl::InstallSearchResult(const TCmdSearchResultPtr& aResult)
{
    // Generations are numbered when a search starts: if 4 is installed and 3 arrives, 3 is dropped
    // and the highlights stay those of 4.
    if (aResult->Generation < FSearchResults->Generation)
        return;
    FSearchResults = aResult;
    // The commands' own highlight texts follow the installed result: those searched but not
    // matched show their plain caption; commands outside the category are left alone.
    for (TZoCmd* cmd : *FCmdList)
        if (aResult->Category.isEmpty() || cmd->Category() == aResult->Category)
            cmd->SetCaptionHighlightMatchingStr(cmd->EscapedCaption());
    // Must follow the reset above, which would otherwise wipe the matches' marks. Items and
    // Highlights run in parallel: entry i of one belongs to entry i of the other.
    for (int i = 0; i < aResult->Items.Count(); ++i)
        aResult->Items.Items(i)->SetCaptionHighlightMatchingStr(
            aResult->Highlights[std::size_t(i)]);
}

QString TdmAppMainMenuDataProviderImpl::GetMenuItemCaptionByCommandId(const QString& aCmdId) const
{
    const TZoCmd* cmd = FCmdList->GetCmdByName(aCmdId);
    return cmd ? cmd->Caption() : QString();
}

bool TdmAppMainMenuDataProviderImpl::ExecMenuItemByCommandId(const QString& aCmdId)
{
    TZoCmd* cmd = FCmdList->GetCmdByName(aCmdId);
    if (!cmd)
        return false;
    bool eatKey = true;
    cmd->Execute(eatKey);
    // True says that the command was found, not that it succeeded; its result is discarded.
    return true;
}

TZoCmdList* TdmAppMainMenuDataProviderImpl::GetCmdList() const
{
    // Ownership stays here. A command added directly to this list would miss its category;
    // AddCommand files it too.
    return FCmdList.get();
}

TZoCmd* TdmAppMainMenuDataProviderImpl::FindMenuItemByShortcut(int aKey,
                                                               Qt::KeyboardModifiers aShift) const
{
    const TShortCut key = ShortCut(aKey, aShift);
    // Without this test, an empty key could match a command that has no shortcut.
    if (IsNoShortCut(key))
        return nullptr;
    // If two commands share a shortcut, the one added first wins.
    for (TZoCmd* cmd : *FCmdList)
        if (cmd->Shortcut() == key)
            return cmd;
    return nullptr;
}
