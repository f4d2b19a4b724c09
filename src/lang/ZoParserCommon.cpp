#include "lang/ZoParserCommon.h"

#include "lang/ZoStrUtils.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string_view>
#include <typeinfo>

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
    if (!made || typeid(*made) != typeid(self))
        throw std::logic_error(std::string(__FILE__) + ":" + std::to_string(__LINE__) + ": " +
                               typeid(self).name() + " does not override NewInstance");
    copy->AssignValues(*this, aAssignObjRef);
    return copy;
}

void TZoToken::EnsureChildrenListCreated(bool aOwnsObjects)
{
    if (!Children)
        Children = std::make_shared<TZoTokenList>(aOwnsObjects);
}

// ---- TZoTokenList -------------------------------------------------------------------------

void TZoTokenList::TTokenDeleter::operator()(TZoToken* aToken) const
{
    if (Owns)
        std::default_delete<TZoToken>()(aToken);
}

TZoTokenList::TZoTokenList(bool aOwnsObjects) : FOwnsObjects(aOwnsObjects) {}

TZoTokenList::~TZoTokenList() = default;

void TZoTokenList::CheckIndex(int aIdx) const
{
    if (!IndexIsValid(aIdx))
        throw std::out_of_range("TZoTokenList: index " + std::to_string(aIdx) +
                                " out of range (count " + std::to_string(Count()) + ")");
}

TZoToken* TZoTokenList::Items(int aIdx) const
{
    CheckIndex(aIdx);
    return FItems[static_cast<std::size_t>(aIdx)].get();
}

int TZoTokenList::IndexOf(const TZoToken* aToken) const
{
    const auto it = std::find_if(FItems.begin(), FItems.end(),
                                 [aToken](const TSlot& aSlot) { return aSlot.get() == aToken; });
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TZoTokenList::AddOwned(std::unique_ptr<TZoToken> aToken)
{
    if (!FOwnsObjects)
        throw std::logic_error("TZoTokenList: Add on a list that does not own its tokens");
    if (!aToken)
        throw std::invalid_argument("TZoTokenList: Add of a null token");
    FItems.emplace_back(aToken.release(), TTokenDeleter{true});
}

void TZoTokenList::AddRef(TZoToken* aToken)
{
    if (FOwnsObjects)
        throw std::logic_error("TZoTokenList: AddRef on a list that owns its tokens");
    if (!aToken)
        throw std::invalid_argument("TZoTokenList: AddRef of a null token");
    FItems.emplace_back(aToken, TTokenDeleter{false});
}

void TZoTokenList::ReleaseAllTo(std::vector<std::unique_ptr<TZoToken>>& aTokens)
{
    if (!FOwnsObjects)
        throw std::logic_error("TZoTokenList: ReleaseAllTo on a list that does not own its tokens");
    aTokens.reserve(aTokens.size() + FItems.size());
    for (TSlot& slot : FItems)
        aTokens.emplace_back(slot.release());
    FItems.clear();
}

void TZoTokenList::Delete(int aIdx)
{
    CheckIndex(aIdx);
    FItems.erase(FItems.begin() + aIdx);
}

std::unique_ptr<TZoToken> TZoTokenList::Extract(int aIdx)
{
    if (!FOwnsObjects)
        throw std::logic_error("TZoTokenList: Extract from a list that does not own its tokens");
    CheckIndex(aIdx);
    std::unique_ptr<TZoToken> token(FItems[static_cast<std::size_t>(aIdx)].release());
    FItems.erase(FItems.begin() + aIdx);
    return token;
}

void TZoTokenList::Clear()
{
    FItems.clear();
}

TZoToken* TZoTokenList::FindTokenByPos(int aPos) const
{
    for (const TSlot& slot : FItems)
        if (slot->PosStart <= aPos && aPos <= slot->PosEnd)
            return slot.get();
    return nullptr;
}

void TZoTokenList::SortByName()
{
    std::stable_sort(FItems.begin(), FItems.end(), [](const TSlot& aLeft, const TSlot& aRight) {
        return ZoCompareText(aLeft->Name, aRight->Name) < 0;
    });
}
