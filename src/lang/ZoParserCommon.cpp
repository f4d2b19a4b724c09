/*
 * Implements the base token and the token list that the language parsers build on. A list holds
 * plain pointers and either owns its tokens, deleting them when it is cleared or destroyed, or
 * merely refers to them; the mode decides which calls are allowed, and a wrong one throws. Tokens
 * point back to their list without owning it and share their Children list by reference count.
 * Copies are made through NewInstance and AssignValues, which derived classes extend together.
 */
#include "lang/ZoParserCommon.h"

#include "lang/ZoStrUtils.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string_view>
#include <typeinfo>

// The starting point of the clock is arbitrary, so a value means something only next to another
// one from the same run.
std::int64_t MonotonicTickMs()
{
    // A steady clock in 64 bits: unlike a 32-bit uptime counter it neither wraps nor
    // jumps with the wall clock, so "parsed before modified" comparisons stay true.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// ---- TZoToken -----------------------------------------------------------------------------

TZoToken::TZoToken(TZoTokenList* aParentList) : FParentList(aParentList) {}

TZoToken::~TZoToken() = default;

std::string TZoToken::GetDisplayName() const
{
    return Name;
}

// With aAssignObjRef both tokens share one Children list, so a change to it shows in both. Without
// it, the target's own parent and children stay as they are. The UID is copied either way.
void TZoToken::AssignValues(const TZoToken& aSrc, bool aAssignObjRef)
{
    FileName = aSrc.FileName;
    Name = aSrc.Name;
    PosEnd = aSrc.PosEnd;
    PosStart = aSrc.PosStart;
    TokenTypeId = aSrc.TokenTypeId;
    UID = aSrc.UID;
    if (aAssignObjRef) {
        FParentList = aSrc.FParentList;
        Children = aSrc.Children;
    }
}

std::unique_ptr<TZoToken> TZoToken::NewInstance() const
{
    return std::make_unique<TZoToken>();
}

std::unique_ptr<TZoToken> TZoToken::CloneNewCopy(bool aAssignObjRef) const
{
    std::unique_ptr<TZoToken> copy = NewInstance();
    // Named references, so that typeid does not evaluate an expression with side effects.
    const TZoToken* made = copy.get();
    const TZoToken& self = *this;
    // A class that merely inherits NewInstance would be copied as its base and lose its own fields
    // without notice; the type check turns that into an error.
    if (!made || typeid(*made) != typeid(self))
        throw std::logic_error(std::string(__FILE__) + ":" + std::to_string(__LINE__) + ": " +
                               typeid(self).name() + " does not override NewInstance");
    copy->AssignValues(*this, aAssignObjRef);
    return copy;
}

// A list that already exists is kept with its own ownership mode, whatever aOwnsObjects says.
void TZoToken::EnsureChildrenListCreated(bool aOwnsObjects)
{
    if (!Children)
        Children = std::make_shared<TZoTokenList>(aOwnsObjects);
}

// ---- TZoTokenList -------------------------------------------------------------------------

TZoTokenList::TZoTokenList(bool aOwnsObjects) : FOwnsObjects(aOwnsObjects) {}

TZoTokenList::~TZoTokenList()
{
    FreeOwned();
}

// Leaves the deleted pointers in FItems, so the caller must clear the list or be its destructor.
void TZoTokenList::FreeOwned()
{
    if (FOwnsObjects)
        for (TZoToken* token : FItems)
            delete token;
}

void TZoTokenList::CheckIndex(int aIdx) const
{
    if (!IndexIsValid(aIdx))
        throw std::out_of_range("TZoTokenList: index " + std::to_string(aIdx) +
                                " out of range (count " + std::to_string(Count()) + ")");
}

void TZoTokenList::CheckOwns(const char* aWhat) const
{
    if (!FOwnsObjects)
        throw std::logic_error(std::string("TZoTokenList: ") + aWhat);
}

TZoToken* TZoTokenList::Items(int aIdx) const
{
    CheckIndex(aIdx);
    return FItems[static_cast<std::size_t>(aIdx)];
}

// Compares addresses, not contents; -1 when the token is not in the list.
int TZoTokenList::IndexOf(const TZoToken* aToken) const
{
    const auto it = std::find(FItems.begin(), FItems.end(), aToken);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

// Never returns: CheckOwns throws for a list that does not own its tokens, and for an owning list
// the null token is reported.
void TZoTokenList::ThrowBadAdd() const
{
    CheckOwns("Add on a list that does not own its tokens");
    throw std::invalid_argument("TZoTokenList: Add of a null token");
}

// An owning list refuses this, as it would later delete a token that belongs to someone else. The
// caller keeps the token alive for as long as the list refers to it.
void TZoTokenList::AddRef(TZoToken* aToken)
{
    if (FOwnsObjects)
        throw std::logic_error("TZoTokenList: AddRef on a list that owns its tokens");
    if (!aToken)
        throw std::invalid_argument("TZoTokenList: AddRef of a null token");
    FItems.push_back(aToken);
}

void TZoTokenList::ReleaseAllTo(std::vector<std::unique_ptr<TZoToken>>& aTokens)
{
    CheckOwns("ReleaseAllTo on a list that does not own its tokens");
    // Reserving first means no allocation can fail halfway, which would leave tokens owned by both
    // sides.
    aTokens.reserve(aTokens.size() + FItems.size());
    for (TZoToken* token : FItems)
        aTokens.emplace_back(token);
    FItems.clear();
}

// Ownership changes hands both ways: the list will delete the tokens it receives, and the caller
// must take care of those it gets back.
void TZoTokenList::SwapOwnedTokens(std::vector<TZoToken*>& aTokens)
{
    CheckOwns("SwapOwnedTokens on a list that does not own its tokens");
    FItems.swap(aTokens);
}

void TZoTokenList::Delete(int aIdx)
{
    CheckIndex(aIdx);
    TZoToken* const token = FItems[static_cast<std::size_t>(aIdx)];
    // The entry goes before the token is deleted, so the list never holds a dangling pointer.
    // Later tokens move down by one index.
    FItems.erase(FItems.begin() + aIdx);
    if (FOwnsObjects)
        delete token;
}

std::unique_ptr<TZoToken> TZoTokenList::Extract(int aIdx)
{
    CheckOwns("Extract from a list that does not own its tokens");
    CheckIndex(aIdx);
    std::unique_ptr<TZoToken> token(FItems[static_cast<std::size_t>(aIdx)]);
    FItems.erase(FItems.begin() + aIdx);
    return token;
}

void TZoTokenList::Clear()
{
    FreeOwned();
    FItems.clear();
}

// Both ends are included and the first match in list order wins; children are not searched.
TZoToken* TZoTokenList::FindTokenByPos(int aPos) const
{
    for (TZoToken* token : FItems)
        if (token->PosStart <= aPos && aPos <= token->PosEnd)
            return token;
    return nullptr;
}

// The sort is stable, so tokens whose names compare equal keep their order.
void TZoTokenList::SortByName()
{
    std::stable_sort(FItems.begin(), FItems.end(),
                     [](const TZoToken* aLeft, const TZoToken* aRight) {
                         return ZoCompareText(aLeft->Name, aRight->Name) < 0;
                     });
}
