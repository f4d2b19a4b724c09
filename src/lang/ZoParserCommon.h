#pragma once
// The token tree base under every source model (HTML elements, CSS rules, the JavaScript
// outline): tokens with character spans, kept in flat lists that may own them.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TZoTokenList;

// Milliseconds on a monotonic clock; parse ticks and modification ticks compare on it.
std::int64_t MonotonicTickMs();

class TZoToken
{
public:
    explicit TZoToken(TZoTokenList* aParentList = nullptr);
    virtual ~TZoToken();
    TZoToken(const TZoToken&) = delete;
    TZoToken& operator=(const TZoToken&) = delete;

    // Identity of the token (for HTML elements the tessid); -1 until set.
    std::int64_t UID = -1;
    std::string Name;
    // Code-point positions in the parsed text; each model fixes their base and whether
    // PosEnd is inclusive. -1 while unset.
    int PosStart = -1;
    int PosEnd = -1;
    int TokenTypeId = 0;
    // Null until the first child is added. Shared rather than unique because a copy made
    // with AssignValues(..., true) refers to the same list: whichever token goes last
    // frees it, so neither can free it under the other.
    std::shared_ptr<TZoTokenList> Children;
    std::string FileName;

    // The list the token was created for; never an owner, may be null.
    TZoTokenList* GetParentList() const { return FParentList; }

    virtual std::string GetDisplayName() const;

    // Copies the values of aSrc; with aAssignObjRef also the parent-list reference and the
    // Children list (shared, not duplicated). Descendants call this first, then copy theirs.
    virtual void AssignValues(const TZoToken& aSrc, bool aAssignObjRef);

    // A new token of this token's own class holding this token's values.
    std::unique_ptr<TZoToken> CloneNewCopy(bool aAssignObjRef) const;

    void EnsureChildrenListCreated(bool aOwnsObjects);
    bool HasChildren() const { return Children != nullptr; }
    int GetLen() const { return PosEnd - PosStart; }

protected:
    // A default-valued instance of the dynamic class, for CloneNewCopy. Every descendant
    // overrides it; CloneNewCopy refuses to return a copy of the wrong class.
    virtual std::unique_ptr<TZoToken> NewInstance() const;

private:
    TZoTokenList* FParentList;
};

// A flat list of tokens that owns them or only refers to them, as chosen at construction.
// An owning list takes tokens through Add and frees them on Delete, Clear and destruction;
// a referring list takes them through AddRef and frees nothing.
class TZoTokenList
{
public:
    explicit TZoTokenList(bool aOwnsObjects = true);
    virtual ~TZoTokenList();
    TZoTokenList(const TZoTokenList&) = delete;
    TZoTokenList& operator=(const TZoTokenList&) = delete;

    // Milliseconds of MonotonicTickMs() when the parse finished; 0 while unset.
    std::int64_t ParsedTick = 0;
    std::string ProcessedSourceCode;

    // The address of the file whose text was parsed ("file:///..." or a remote URL).
    const std::string& GetFileUri() const { return FFileUri; }
    void SetFileUri(std::string aFileUri) { FFileUri = std::move(aFileUri); }

    bool OwnsObjects() const { return FOwnsObjects; }
    int Count() const { return static_cast<int>(FItems.size()); }
    bool IndexIsValid(int aIdx) const { return aIdx >= 0 && aIdx < Count(); }
    // Throws std::out_of_range for an invalid index.
    TZoToken* Items(int aIdx) const;
    TZoToken* operator[](int aIdx) const { return Items(aIdx); }
    int IndexOf(const TZoToken* aToken) const;

    // Owning lists only (std::logic_error otherwise). Returns the token, still typed.
    template <class T> T* Add(std::unique_ptr<T> aToken)
    {
        // Inline: a parse adds a token per piece of its text.
        T* token = aToken.get();
        if (!FOwnsObjects || !token)
            ThrowBadAdd();
        FItems.push_back(token);
        aToken.release();
        return token;
    }
    // Referring lists only (std::logic_error otherwise).
    void AddRef(TZoToken* aToken);

    // Owning lists only: empties the list without freeing its tokens, which are appended to
    // aTokens in list order, so that a model refilled on every parse can reuse them.
    void ReleaseAllTo(std::vector<std::unique_ptr<TZoToken>>& aTokens);

    void Delete(int aIdx);
    // Owning lists only: removes the token from the list and hands it to the caller.
    std::unique_ptr<TZoToken> Extract(int aIdx);
    void Clear();

    // The first token in list order with PosStart <= aPos <= PosEnd; null when none.
    virtual TZoToken* FindTokenByPos(int aPos) const;

    // By Name, ASCII letters folded and other bytes compared by value; stable.
    void SortByName();

    class TIterator
    {
    public:
        // Yields pointers by value: a forward iterator in C++20 terms, an input iterator to
        // the older algorithms.
        using iterator_concept = std::forward_iterator_tag;
        using iterator_category = std::input_iterator_tag;
        using value_type = TZoToken*;
        using difference_type = std::ptrdiff_t;
        using pointer = TZoToken* const*;
        using reference = TZoToken*;

        TIterator() = default;
        explicit TIterator(std::vector<TZoToken*>::const_iterator aIt) : FIt(aIt) {}
        TZoToken* operator*() const { return *FIt; }
        TIterator& operator++()
        {
            ++FIt;
            return *this;
        }
        TIterator operator++(int)
        {
            TIterator old = *this;
            ++FIt;
            return old;
        }
        friend bool operator==(const TIterator&, const TIterator&) = default;

    private:
        std::vector<TZoToken*>::const_iterator FIt;
    };
    TIterator begin() const { return TIterator(FItems.begin()); }
    TIterator end() const { return TIterator(FItems.end()); }

protected:
    // Owning lists only: exchanges the list's tokens with aTokens, whose tokens the list
    // then owns and frees, for a list that recycles its tokens without a step per token.
    void SwapOwnedTokens(std::vector<TZoToken*>& aTokens);

private:
    // The error of an Add to a list that does not own its tokens, or of a null token.
    [[noreturn]] void ThrowBadAdd() const;
    void CheckIndex(int aIdx) const;
    void CheckOwns(const char* aWhat) const;
    void FreeOwned();

    bool FOwnsObjects;
    std::string FFileUri;
    // Plain pointers, freed by the list when it owns them: the model of a large page holds
    // hundreds of thousands, and a slot that carries no deleter is half the size.
    std::vector<TZoToken*> FItems;
};
