// The names open files are shown under: bare while the name is the only one of its kind,
// with the shortest end of the folder path that tells it from its namesakes otherwise.
#include "app/DocumentNames.h"

#include "support/TestText.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// One row of the table: Names holds the expected name for the path at the same index in Paths, and
// Title serves only to tell rows apart in messages.
struct TNamesCase
{
    const char* Title;
    QStringList Paths;
    QStringList Names;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's title in
// failures instead of its raw bytes.
void PrintTo(const TNamesCase& aCase, std::ostream* aOut)
{
    *aOut << aCase.Title;
}

// Taken from the class under test, so the expected names stay right if the separator changes.
const QString Sep = TDocumentNames::Separator();

class DocumentNamesTable : public ::testing::TestWithParam<TNamesCase>
{};

TEST_P(DocumentNamesTable, EachPathGetsItsName)
{
    const TNamesCase& row = GetParam();
    // Comparing whole lists also checks that there is one name for each path, in the same order.
    EXPECT_EQ(TDocumentNames::Of(row.Paths), row.Names);
}

// Folders are added from the innermost outwards until a name is unique. In the row with three
// p.html files, "site" is shared by all, "x/site" already singles out the first, and "y/site"
// still fits the other two, which therefore grow to "b/y/site" and "c/y/site". A path that runs
// out of folders keeps what it has and its namesake grows instead: "site" against "examples/site".
// Equal paths do not count as namesakes of each other.
INSTANTIATE_TEST_SUITE_P(
    Rows, DocumentNamesTable,
    ::testing::Values(
        TNamesCase{"nothing open", {}, {}},
        TNamesCase{"names of their own stay bare",
                   {S("/w/site/index.html"), S("/w/site/css/style.css"), S("/w/about.html")},
                   {S("index.html"), S("style.css"), S("about.html")}},
        TNamesCase{
            "one folder tells them apart",
            {S("/w/a/index.html"), S("/w/b/index.html"), S("/w/a/style.css")},
            {S("index.html") + Sep + S("a"), S("index.html") + Sep + S("b"), S("style.css")}},
        TNamesCase{
            "the same innermost folder: one more each",
            {S("/work/main/examples/site/index.html"), S("/some/other/site/index.html")},
            {S("index.html") + Sep + S("examples/site"), S("index.html") + Sep + S("other/site")}},
        TNamesCase{"a folder path that ends inside the other's shows whole",
                   {S("/site/index.html"), S("/examples/site/index.html")},
                   {S("index.html") + Sep + S("site"), S("index.html") + Sep + S("examples/site")}},
        TNamesCase{"each only as long as its own namesakes need",
                   {S("/a/x/site/p.html"), S("/b/y/site/p.html"), S("/c/y/site/p.html")},
                   {S("p.html") + Sep + S("x/site"), S("p.html") + Sep + S("b/y/site"),
                    S("p.html") + Sep + S("c/y/site")}},
        TNamesCase{"letter case makes another name",
                   {S("/a/Index.html"), S("/b/index.html")},
                   {S("Index.html"), S("index.html")}},
        TNamesCase{"the same path twice is one file",
                   {S("/a/index.html"), S("/a/index.html")},
                   {S("index.html"), S("index.html")}},
        TNamesCase{"a file at the root",
                   {S("/index.html"), S("/srv/index.html")},
                   {S("index.html") + Sep + S("/"), S("index.html") + Sep + S("srv")}},
        TNamesCase{"a new file with no folder yet stays bare",
                   {S("New File 1.html"), S("/w/New File 1.html")},
                   {S("New File 1.html"), S("New File 1.html") + Sep + S("w")}},
        TNamesCase{"wide characters in folder and file names",
                   {S("/é/€/😀.html"), S("/x/€/😀.html")},
                   {S("😀.html") + Sep + S("é/€"), S("😀.html") + Sep + S("x/€")}}));

TEST(DocumentNames, OneNameAmongTheOpenFilesWhetherOrNotItIsOneOfThem)
{
    const QStringList open = {S("/w/a/index.html"), S("/w/a/style.css")};
    // The path is in the list itself and must not be taken for its own namesake.
    EXPECT_EQ(TDocumentNames::OfOne(S("/w/a/index.html"), open), S("index.html"));
    // This one is not in the list, yet it is named as if it were: the open index.html in "a"
    // forces the folder "b" onto it.
    EXPECT_EQ(TDocumentNames::OfOne(S("/w/b/index.html"), open), S("index.html") + Sep + S("b"));
    EXPECT_EQ(TDocumentNames::OfOne(S("/w/b/other.html"), open), S("other.html"));
}

} // namespace
