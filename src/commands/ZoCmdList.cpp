/*
 * Keeps commands in the order they were added, with lookups walking that order from the front; an
 * owning list holds the objects in a second vector beside the pointers.
 */
#include "commands/ZoCmdList.h"

#include "commands/ZoCmd.h"

TZoCmdList::TZoCmdList(bool aOwnsObjects) : FOwnsObjects(aOwnsObjects) {}

TZoCmdList::~TZoCmdList() = default;

TZoCmd* TZoCmdList::Add(std::unique_ptr<TZoCmd> aCmd)
{
    Q_ASSERT_X(FOwnsObjects, "TZoCmdList::Add", "a list that does not own its commands");
    // Taken before the move, which leaves aCmd null.
    TZoCmd* cmd = aCmd.get();
    FOwned.push_back(std::move(aCmd));
    FItems.push_back(cmd);
    return cmd;
}

void TZoCmdList::Add(TZoCmd* aCmd)
{
    Q_ASSERT_X(!FOwnsObjects, "TZoCmdList::Add", "an owning list takes a unique_ptr");
    FItems.push_back(aCmd);
}

void TZoCmdList::Clear()
{
    // The pointers go first, so FItems never holds a destroyed command.
    FItems.clear();
    FOwned.clear();
}

TZoCmd* TZoCmdList::Items(int aIndex) const
{
    return aIndex >= 0 && aIndex < Count() ? FItems[std::size_t(aIndex)] : nullptr;
}

TZoCmd* TZoCmdList::GetCmdByName(const QString& aCmdName) const
{
    for (TZoCmd* cmd : FItems)
        if (cmd->CmdName() == aCmdName)
            return cmd;
    return nullptr;
}

QVariant TZoCmdList::ExecCmd(const QString& aCmdName) const
{
    TZoCmd* cmd = GetCmdByName(aCmdName);
    if (!cmd)
        return {};
    // Starts as consumed; what the action makes of it is dropped.
    bool eatKey = true;
    return cmd->Execute(eatKey);
}
