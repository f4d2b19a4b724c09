/*
 * Checks list lookups: string search, exact or caseless, and a search for an object in a list of
 * shared or raw pointers.
 */
#include "foundation/ZoClassHelpers.h"

#include <QList>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

TEST(ZoClassHelpers, StringListContains)
{
    const QStringList list = {"Div", "span", QString::fromUtf8("Émile"), QString::fromUtf8("😀Tag")};
    struct TCase
    {
        const char* Str;
        bool Caseless;
        bool Expected;
    };
    // An entry has to match as a whole, so "spa" does not find "span". "😀tag" finds "😀Tag" only
    // when caseless, because just the T differs.
    const TCase cases[] = {
        {"Div", false, true},
        {"div", false, false},
        {"div", true, true},
        {"SPAN", true, true},
        {"spa", true, false},
        {"😀tag", true, true},
        {"😀tag", false, false},
        // Only A-Z fold: non-ASCII letters must match exactly even when caseless.
        {"émile", true, false},
        {"Émile", true, true},
        {"", true, false},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(TZoStringListHelper::Contains(list, QString::fromUtf8(c.Str), c.Caseless),
                  c.Expected)
            << c.Str << (c.Caseless ? " caseless" : " exact");
    }
}

TEST(ZoClassHelpers, IndexOfCaselessFindsTheFirstFromTheTop)
{
    const QStringList list = {"a", "B", "b", "A"};
    // Index 1 holds "B" and index 2 the exact "b": the earlier caseless match wins over a later
    // exact one.
    EXPECT_EQ(TZoStringListHelper::IndexOfCaseless(list, "b"), 1);
    EXPECT_EQ(TZoStringListHelper::IndexOfCaseless(list, "A"), 0);
    EXPECT_EQ(TZoStringListHelper::IndexOfCaseless(list, "c"), -1);
}

TEST(ZoClassHelpers, InterfaceListContainsComparesIdentity)
{
    struct IItem
    {
        virtual ~IItem() = default;
    };
    auto first = std::make_shared<IItem>();
    // Same type and no data, so only the address tells it from first.
    auto second = std::make_shared<IItem>();
    const std::vector<std::shared_ptr<IItem>> owned = {first};
    EXPECT_TRUE(InterfaceListContains(owned, first));
    EXPECT_FALSE(InterfaceListContains(owned, second));

    // The same template has to accept a QList of raw pointers as well as a vector of shared ones.
    const QList<IItem*> raw = {first.get()};
    EXPECT_TRUE(InterfaceListContains(raw, first.get()));
    EXPECT_FALSE(InterfaceListContains(raw, second.get()));
}
