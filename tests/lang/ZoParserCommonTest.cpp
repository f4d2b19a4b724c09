/*
 * Checks that tokens and token lists agree on who owns what. A node type derived from the token
 * counts its own destructions in an integer of the test, so a missed or early free shows up as a
 * wrong number. Tests hand nodes to owning lists by unique_ptr or to referring lists by raw
 * pointer, then delete, extract, clone or drop them. The rest covers default values, lookup,
 * sorting, iteration and the tick clock. A counter has to outlive the nodes that point to it.
 */
#include "lang/ZoParserCommon.h"

#include "lang/ZoStrUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// A model token with a field of its own and a count of destructions, to see who frees it.
class TTestNode : public TZoToken
{
public:
    explicit TTestNode(TZoTokenList* aParentList = nullptr, int* aDestroyed = nullptr)
        : TZoToken(aParentList), FDestroyed(aDestroyed)
    {}
    ~TTestNode() override
    {
        if (FDestroyed)
            ++*FDestroyed;
    }

    // The base class knows nothing of this field, so it reaches a copy only if the AssignValues
    // override below runs.
    std::string Extra;

    // The base part copies the common fields first; the own field follows only when the source
    // really is a TTestNode. FDestroyed stays as it is, so a clone never adds to its source's
    // counter.
    void AssignValues(const TZoToken& aSrc, bool aAssignObjRef) override
    {
        TZoToken::AssignValues(aSrc, aAssignObjRef);
        if (const auto* src = dynamic_cast<const TTestNode*>(&aSrc))
            Extra = src->Extra;
    }
    std::string GetDisplayName() const override { return Name + " (" + Extra + ")"; }

protected:
    // Decides the class of a clone; the empty node has neither a parent list nor a counter, and
    // AssignValues fills in the rest.
    std::unique_ptr<TZoToken> NewInstance() const override { return std::make_unique<TTestNode>(); }

private:
    // Belongs to the test; null means that nothing is counted.
    int* FDestroyed;
};

// A descendant that forgot to override NewInstance.
class TForgetfulNode : public TZoToken
{};

std::unique_ptr<TTestNode> MakeNode(const std::string& aName, int aStart, int aEnd,
                                    int* aDestroyed = nullptr)
{
    auto node = std::make_unique<TTestNode>(nullptr, aDestroyed);
    node->Name = aName;
    node->PosStart = aStart;
    node->PosEnd = aEnd;
    return node;
}

std::vector<std::string> Names(const TZoTokenList& aList)
{
    std::vector<std::string> names;
    for (const TZoToken* token : aList)
        names.push_back(token->Name);
    return names;
}

TEST(TZoToken, StartsUnset)
{
    TZoTokenList list;
    const TZoToken token(&list);
    EXPECT_EQ(token.UID, -1);
    EXPECT_EQ(token.PosStart, -1);
    EXPECT_EQ(token.PosEnd, -1);
    EXPECT_EQ(token.GetLen(), 0);
    EXPECT_EQ(token.TokenTypeId, 0);
    EXPECT_FALSE(token.HasChildren());
    EXPECT_EQ(token.GetParentList(), &list);
    EXPECT_TRUE(token.Name.empty());
    EXPECT_TRUE(token.FileName.empty());
}

TEST(TZoToken, EnsureChildrenListCreatedKeepsTheFirstList)
{
    TZoToken token;
    token.EnsureChildrenListCreated(false);
    ASSERT_TRUE(token.HasChildren());
    TZoTokenList* first = token.Children.get();
    EXPECT_FALSE(first->OwnsObjects());
    // The list exists by now, so the argument has no effect: the first call settled that it does
    // not own its tokens.
    token.EnsureChildrenListCreated(true);
    EXPECT_EQ(token.Children.get(), first);
    EXPECT_FALSE(token.Children->OwnsObjects());
}

TEST(TZoToken, CloneNewCopyMakesTheDynamicClassWithoutReferences)
{
    TZoTokenList list;
    TTestNode source(&list);
    source.UID = 1LL << 40; // ids are 64-bit
    source.Name = "div";
    source.PosStart = 5;
    source.PosEnd = 9;
    source.TokenTypeId = 3;
    source.FileName = "/home/a/é€😀.html";
    source.Extra = "own field";
    // An existing list counts as children even when empty, so the HasChildren check on the copy
    // below shows that the list was not carried over.
    source.EnsureChildrenListCreated(false);

    const std::unique_ptr<TZoToken> copy = source.CloneNewCopy(false);
    auto* node = dynamic_cast<TTestNode*>(copy.get());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->UID, source.UID);
    EXPECT_EQ(node->Name, "div");
    EXPECT_EQ(node->PosStart, 5);
    EXPECT_EQ(node->PosEnd, 9);
    EXPECT_EQ(node->TokenTypeId, 3);
    EXPECT_EQ(node->FileName, source.FileName);
    EXPECT_EQ(node->Extra, "own field");
    EXPECT_EQ(node->GetDisplayName(), "div (own field)");
    EXPECT_FALSE(node->HasChildren());
    EXPECT_EQ(node->GetParentList(), nullptr);
}

TEST(TZoToken, CloneNewCopyRefusesToSliceAForgetfulDescendant)
{
    // The inherited NewInstance would make a plain TZoToken and lose the derived part, so cloning
    // throws instead. A TZoToken itself matches what NewInstance makes and clones normally.
    const TForgetfulNode token;
    EXPECT_THROW(token.CloneNewCopy(false), std::logic_error);
    EXPECT_NE(TZoToken().CloneNewCopy(false), nullptr);
}

// A copy that shares the children list must free it neither under the source nor twice,
// whichever of the two goes first (the sanitizer run shows a double free or a leak).
TEST(TZoToken, SharedChildrenSurviveEitherOwnerGoingFirst)
{
    for (const bool sourceGoesFirst : {true, false}) {
        int destroyed = 0;
        auto source = MakeNode("ul", 1, 20);
        source->EnsureChildrenListCreated(true);
        // Only the child gets a counter, so the number tells about the shared list and not about
        // its two holders.
        source->Children->Add(MakeNode("li", 5, 9, &destroyed));

        std::unique_ptr<TZoToken> copy = source->CloneNewCopy(true);
        EXPECT_EQ(copy->Children, source->Children);
        EXPECT_EQ(copy->GetParentList(), source->GetParentList());

        if (sourceGoesFirst)
            source.reset();
        else
            copy.reset();
        // Both branches are lvalues, so this binds to the node itself without a copy, and only the
        // pointer that was not reset is dereferenced.
        const TZoToken& survivor = sourceGoesFirst ? *copy : *source;
        ASSERT_EQ(survivor.Children->Count(), 1);
        EXPECT_EQ(survivor.Children->Items(0)->Name, "li");
        EXPECT_EQ(destroyed, 0);

        // One of these resets finds its pointer already null and does nothing; the other drops the
        // last holder of the list, which frees the child once.
        copy.reset();
        source.reset();
        EXPECT_EQ(destroyed, 1);
    }
}

TEST(TZoTokenList, OwningListFreesWhatItHolds)
{
    int destroyed = 0;
    {
        TZoTokenList list(true);
        TTestNode* a = list.Add(MakeNode("a", 1, 2, &destroyed));
        list.Add(MakeNode("b", 3, 4, &destroyed));
        list.Add(MakeNode("c", 5, 6, &destroyed));
        list.Add(MakeNode("d", 7, 8, &destroyed));
        EXPECT_EQ(a->Name, "a");
        EXPECT_EQ(list.IndexOf(a), 0);

        list.Delete(1);
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "c", "d"}));

        // Extract hands ownership to the caller: the count stays at 1 until the reset below raises
        // it to 2.
        std::unique_ptr<TZoToken> extracted = list.Extract(1);
        EXPECT_EQ(extracted->Name, "c");
        EXPECT_EQ(list.Count(), 2);
        extracted.reset();
        EXPECT_EQ(destroyed, 2);

        list.Clear();
        EXPECT_EQ(destroyed, 4);
        list.Add(MakeNode("e", 1, 2, &destroyed));
    }
    EXPECT_EQ(destroyed, 5);
}

TEST(TZoTokenList, ReferringListFreesNothing)
{
    int destroyed = 0;
    TZoTokenList owner(true);
    TTestNode* a = owner.Add(MakeNode("a", 1, 2, &destroyed));
    TTestNode* b = owner.Add(MakeNode("b", 3, 4, &destroyed));
    {
        TZoTokenList view(false);
        view.AddRef(b);
        view.AddRef(a);
        view.SortByName();
        EXPECT_EQ(Names(view), (std::vector<std::string>{"a", "b"}));
        view.Delete(0);
        view.Clear();
    }
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(Names(owner), (std::vector<std::string>{"a", "b"}));
}

TEST(TZoTokenList, RefusesTheWrongKindOfAdd)
{
    int destroyed = 0;
    TZoTokenList view(false);
    // The refused token is freed, not leaked and not kept.
    EXPECT_THROW(view.Add(MakeNode("a", 1, 2, &destroyed)), std::logic_error);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(view.Count(), 0);
    EXPECT_THROW(view.Extract(0), std::logic_error);

    TZoTokenList owner(true);
    // Lives on the stack: an owning list that took it would delete memory that never came from
    // new.
    TTestNode stray;
    EXPECT_THROW(owner.AddRef(&stray), std::logic_error);
    EXPECT_THROW(owner.Add(std::unique_ptr<TZoToken>()), std::invalid_argument);
    EXPECT_EQ(owner.Count(), 0);
}

TEST(TZoTokenList, IndexChecks)
{
    TZoTokenList list;
    list.Add(MakeNode("a", 1, 2));
    list.Add(MakeNode("b", 3, 4));
    EXPECT_FALSE(list.IndexIsValid(-1));
    EXPECT_TRUE(list.IndexIsValid(0));
    EXPECT_TRUE(list.IndexIsValid(1));
    EXPECT_FALSE(list.IndexIsValid(2));
    EXPECT_THROW(list.Items(2), std::out_of_range);
    EXPECT_THROW(list.Delete(-1), std::out_of_range);
    EXPECT_EQ(list[1]->Name, "b");
    TTestNode other;
    EXPECT_EQ(list.IndexOf(&other), -1);
}

// Spans are taken from a real text in code points, with é, € and 😀 ahead of the tags.
TEST(TZoTokenList, FindTokenByPosTakesTheFirstSpanHoldingThePosition)
{
    const std::string text = "é€😀<ul><li>é</li></ul>";
    // find gives a byte offset, which becomes a 0-based character index and then, with 1 added, a
    // position. For "<ul>": byte 9, index 3, position 4. The needle must occur in the text.
    const auto posOf = [&text](const std::string& aNeedle) {
        return Utf8ByteOffsetToCharIndex(text, text.find(aNeedle)) + 1;
    };
    const int ulStart = posOf("<ul>");
    // The closing tag has five characters, so 4 more than its start is its last one; ends are
    // inclusive. Here 18 + 4 = 22.
    const int ulEnd = posOf("</ul>") + 4;
    const int liStart = posOf("<li>");
    const int liEnd = posOf("</li>") + 4;
    ASSERT_EQ(ulStart, 4);
    ASSERT_EQ(liStart, 8);

    TZoTokenList list;
    EXPECT_EQ(list.FindTokenByPos(liStart), nullptr);

    TTestNode* ul = list.Add(MakeNode("ul", ulStart, ulEnd));
    TTestNode* li = list.Add(MakeNode("li", liStart, liEnd));
    EXPECT_EQ(list.FindTokenByPos(liStart), ul); // overlapping: the first in the list wins
    EXPECT_EQ(list.FindTokenByPos(ulEnd), ul);   // the end is inside the span
    EXPECT_EQ(list.FindTokenByPos(ulEnd + 1), nullptr);
    EXPECT_EQ(list.FindTokenByPos(ulStart - 1), nullptr);

    // Refers to li without owning it, since list already does. With ul out of the way, position
    // 12, inside li's 8 to 17, finds li.
    TZoTokenList children(false);
    children.AddRef(li);
    EXPECT_EQ(children.FindTokenByPos(liEnd), li);
    EXPECT_EQ(children.FindTokenByPos(posOf("é</li>")), li);
}

TEST(TZoTokenList, SortByNameFoldsAsciiLettersAndKeepsEqualNamesInOrder)
{
    TZoTokenList list;
    for (const char* name : {"b", "C", "é", "_x", "a", "B", "ax", "z"}) {
        auto node = MakeNode(name, 1, 1);
        node->Extra = name;
        list.Add(std::move(node));
    }
    list.SortByName();
    // b stays ahead of B because it was added first. Folding to upper case puts _ (0x5F) after Z
    // (0x5A), and é comes last since its first byte is 0xC3.
    EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "ax", "b", "B", "C", "z", "_x", "é"}));
}

TEST(TZoTokenList, IteratesInListOrder)
{
    static_assert(std::forward_iterator<TZoTokenList::TIterator>);
    TZoTokenList list;
    EXPECT_EQ(list.begin(), list.end());
    list.Add(MakeNode("b", 1, 1));
    list.Add(MakeNode("a", 2, 2));
    const auto found =
        std::ranges::find_if(list, [](const TZoToken* aToken) { return aToken->PosStart == 2; });
    ASSERT_NE(found, list.end());
    EXPECT_EQ((*found)->Name, "a");
}

TEST(TZoTokenList, CarriesTheParseResult)
{
    // Same width as MonotonicTickMs returns; a 32-bit count of milliseconds would wrap within 50
    // days.
    static_assert(std::is_same_v<decltype(TZoTokenList::ParsedTick), std::int64_t>);
    TZoTokenList list;
    EXPECT_EQ(list.ParsedTick, 0);
    EXPECT_TRUE(list.ProcessedSourceCode.empty());
    list.SetFileUri("file:///home/a/é€😀.html");
    EXPECT_EQ(list.GetFileUri(), "file:///home/a/é€😀.html");
}

TEST(MonotonicTickMs, NeverGoesBack)
{
    static_assert(std::is_same_v<decltype(MonotonicTickMs()), std::int64_t>);
    std::int64_t previous = MonotonicTickMs();
    EXPECT_GT(previous, 0);
    for (int i = 0; i < 1000; ++i) {
        const std::int64_t now = MonotonicTickMs();
        // Two calls within one millisecond can give the same value, so equality has to pass.
        EXPECT_GE(now, previous);
        previous = now;
    }
}

} // namespace
