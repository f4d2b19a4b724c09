// An ordered list of commands. Order is meaningful: it is the catalogue order in which
// menus show commands and lookups find the first match. Whether the list owns its commands
// is chosen when it is made: the catalogue's master list owns them, the per-category lists
// and the search results only point at them.
#pragma once

#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <memory>
#include <vector>

class TZoCmd;
struct TCmdSearchResult;

class TZoCmdList final
{
public:
    explicit TZoCmdList(bool aOwnsObjects);
    ~TZoCmdList();
    Q_DISABLE_COPY_MOVE(TZoCmdList)

    bool OwnsObjects() const { return FOwnsObjects; }
    // For an owning list.
    TZoCmd* Add(std::unique_ptr<TZoCmd> aCmd);
    // For a list that does not own its commands.
    void Add(TZoCmd* aCmd);
    void Clear();

    int Count() const { return int(FItems.size()); }
    // nullptr outside 0 .. Count() - 1.
    TZoCmd* Items(int aIndex) const;
    std::vector<TZoCmd*>::const_iterator begin() const { return FItems.begin(); }
    std::vector<TZoCmd*>::const_iterator end() const { return FItems.end(); }

    // The first command whose id equals aCmdName exactly (case-sensitive); nullptr for none.
    TZoCmd* GetCmdByName(const QString& aCmdName) const;
    // Runs that command with an eat-key flag of its own; an id the list lacks runs nothing
    // and gives an empty value.
    QVariant ExecCmd(const QString& aCmdName) const;

private:
    const bool FOwnsObjects;
    std::vector<TZoCmd*> FItems;
    std::vector<std::unique_ptr<TZoCmd>> FOwned;
};

// The commands of one category, or of one search. Neither list is owned by the record; a
// search's record keeps the search's immutable result alive, so the list it shows stays
// as it was however many searches follow.
struct TCatInfo
{
    const TZoCmdList* ItemList = nullptr;
    std::shared_ptr<const TCmdSearchResult> SearchResult;
};
