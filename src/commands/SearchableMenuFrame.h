// The body of the program's main menu: a search box above two lists, the categories on the
// left and, on the right, the commands of the chosen category or the matches of a search,
// each with its key. It works only through the catalogue's interface.
//
// Two display modes, set by the window that hosts it: all categories (the category list
// shows and a search covers the whole catalogue) and one category (the list is hidden and
// a search covers that category). The item list shows exactly one list at a time, the
// category's commands or one search's immutable result, and Enter or a click runs the
// command of the row shown, whatever searches were started since.
#pragma once

#include "commands/ZoCmdList.h"
#include "toolkit/BaseFrame.h"
#include "toolkit/ZoStringTreeNodeStore.h"

#include <QString>

class IMenuDataProvider;
class QLabel;
class QLineEdit;
class QTimer;
class TZoCmd;
class TzoStringTree;

class TfraSearchableMenu final : public TfraBase
{
    Q_OBJECT

public:
    // Raises std::invalid_argument without a catalogue.
    TfraSearchableMenu(IMenuDataProvider* aMenuDataProvider, QWidget* aParent);
    ~TfraSearchableMenu() override;

    // Gives the search box the focus, its text selected (the menu is opening).
    void FocusSearchBox();
    void SelectFirstCategory();
    void ShowAllMenuCategory();
    void ShowOnlyThisMenuCategory(const QString& aCatName);
    // The longer list's height plus the search box, margins and key hint; at most 600.
    int CalcHeightByContent() const;
    void AdjustHeightByContent();
    // 650 pixels with the category list, 500 without.
    void AdjustWidthByContent();
    QString GetSearchStringInput() const;
    bool IsSearchBoxFocused() const;
    bool IsCategoryListVisible() const;
    const QString& CurrentCategory() const { return FCurrentCategory; }

    QLineEdit* SearchBox() const { return edtSearch; }
    TzoStringTree* CategoryList() const { return treeCat; }
    TzoStringTree* ItemList() const { return treeItems; }
    // The command on row aRow of the item list as it shows now; nullptr for none.
    TZoCmd* ShownItem(int aRow) const;

signals:
    // The item list was filled again (a search's result arrived or the category changed).
    void itemsRefreshed();

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    bool IsSearching() const;
    void SetCurrentCategory(const QString& aName);
    void SearchTheMenu();
    void RefreshItems();
    void ExecuteItem(TZoNodeId aNode);
    void ClearSearchBox();
    void SearchBoxChanged();
    bool SearchBoxKeyDown(const QKeyEvent& aKey);
    bool CategoryListKeyDown(const QKeyEvent& aKey);
    bool ItemListKeyDown(const QKeyEvent& aKey);
    // A character typed while a list has the focus goes to the search box.
    bool RedirectTyping(const QKeyEvent& aKey);
    void HotCategoryTimer();
    // The row under the mouse gets the hot background.
    void SetHotItem(TZoNodeId aNode);
    QString ItemText(TZoNodeId aNode, int aColumn) const;

    IMenuDataProvider& FMenuDataProvider;
    QString FCurrentCategory;
    // What the item list shows: one search's result, or the current category's commands.
    TCatInfo FShownSearch;
    bool FShowsSearch = false;
    QWidget* pnlCat;
    TzoStringTree* treeCat;
    QLineEdit* edtSearch;
    QAction* FClearAction;
    QWidget* pnlItems;
    TzoStringTree* treeItems;
    QLabel* lblNoMatch;
    QTimer* TimerCheckHotMenuCat;
    TZoNodeId FHotCategory = ZoNoNode;
    TZoNodeId FHotItem = ZoNoNode;
};
