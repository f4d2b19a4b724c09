/*
 * Reads a tag from markup with SetCode, or builds one attribute by attribute, then edits it and
 * compares the markup generated from it. Attributes can be reached by a numeric id, by name or by
 * position, and the tests check that these views agree after each change. Code uses default
 * quoting, while GetCode takes the quoting rule and the treatment of empty values as arguments.
 */
#include "lang/DITag.h"

#include "lang/DIHtmlNameIds.h"

#include <gtest/gtest.h>

namespace {

TDIHtmlTag TagOf(std::string_view aCode)
{
    TDIHtmlTag tag;
    tag.SetCode(aCode);
    return tag;
}

TEST(DITag, SetCodeTakesTheFirstTag)
{
    // Text before the tag is skipped. The name keeps its source spelling, while HREF is found both
    // by its id and by the lower-case name.
    const TDIHtmlTag tag = TagOf("text first <A HREF=x>");
    EXPECT_EQ(tag.TagName(), "A");
    EXPECT_EQ(tag.TagID(), 1u);
    EXPECT_EQ(tag.GetValueOfNumber(HtmlAttribIdHref), "x");
    EXPECT_EQ(tag.GetValueOfNameCI("href"), "x");
    // Starts from a filled tag, to show that a text without any tag empties it and does not leave
    // the old content behind.
    TDIHtmlTag cleared = TagOf("<b x=1>");
    cleared.SetCode("no tag here");
    EXPECT_EQ(cleared.TagName(), "");
    EXPECT_EQ(cleared.Count(), 0);
    EXPECT_EQ(TagOf("</p>").TagType(), ttEndTag);
}

TEST(DITag, CodeGeneration)
{
    struct TCase
    {
        const char* Source;
        TDIQuoteTags Quote;
        bool EmptyValues;
        const char* Code;
    };
    // An unquoted last value needs a space before "/>", because b/ would otherwise be read as the
    // value; after a quoted value, or a name without one, there is no space. Asking for empty
    // values also puts quotes around a.png under qtSpecialChars. An end tag drops its attributes.
    // With one quote of each kind the tie goes to double quotes, and the inner one becomes &quot;.
    const TCase cases[] = {
        {"<img src=a.png alt=''>", qtSpecialChars, false, "<img src=a.png alt>"},
        {"<img src=a.png alt=''>", qtAlways, false, "<img src=\"a.png\" alt>"},
        {"<img src=a.png alt=''>", qtSpecialChars, true, "<img src=\"a.png\" alt=\"\">"},
        {"<img src='a b'>", qtWhiteSpace, false, "<img src=\"a b\">"},
        {"<img src=a/b?c>", qtWhiteSpace, false, "<img src=a/b?c>"},
        {"<img src=a/b?c>", qtSpecialChars, false, "<img src=\"a/b?c\">"},
        {"<br a=b />", qtSpecialChars, false, "<br a=b />"},
        {"<br a=b />", qtAlways, false, "<br a=\"b\"/>"},
        {"<input disabled/>", qtSpecialChars, false, "<input disabled/>"},
        {"</DIV class=x>", qtAlways, false, "</DIV>"},
        // Quote choice: the one the value holds fewer of, double quotes on a tie.
        {"<a t=\"it's\">", qtAlways, false, "<a t=\"it's\">"},
        {"<a t='say \"hi\"'>", qtAlways, false, "<a t='say \"hi\"'>"},
        {"<a t='&apos;&quot;&quot;'>", qtAlways, false, "<a t='&apos;\"\"'>"},
        {"<a t='&apos;&quot;'>", qtAlways, false, "<a t=\"'&quot;\">"},
        {"<a t='a&b'>", qtAlways, false, "<a t=\"a&amp;b\">"},
        {"<a t='&{x}'>", qtAlways, false, "<a t=\"&{x}\">"},
        {"<a t=\"'x\">", qtWhiteSpace, false, "<a t=\"'x\">"},
        {"<p title='\xF0\x9F\x98\x80'>", qtAlways, false, "<p title=\"\xF0\x9F\x98\x80\">"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TagOf(c.Source).GetCode(c.Quote, c.EmptyValues), c.Code) << c.Source;
    // Code gives the same as GetCode with qtSpecialChars and no empty values.
    EXPECT_EQ(TagOf("<img src=a.png alt=''>").Code(), "<img src=a.png alt>");
}

TEST(DITag, AttributeEditing)
{
    TDIHtmlTag tag = TagOf("<div class=a>");
    // The result tells whether the attribute was there before. If not, it is added at the end; if
    // it occurs twice, only the first is changed.
    EXPECT_FALSE(tag.ForceAttrib(HtmlAttribIdId, "id", "x"));
    EXPECT_EQ(tag.Code(), "<div class=a id=x>");
    TDIHtmlTag twice = TagOf("<div id=1 id=2>");
    EXPECT_TRUE(twice.ForceAttrib(HtmlAttribIdId, "id", "x"));
    EXPECT_EQ(twice.Code(), "<div id=x id=2>");

    EXPECT_TRUE(tag.CopyAttrib(twice, HtmlAttribIdId));
    EXPECT_EQ(tag.GetValueOfNumber(HtmlAttribIdId), "x");
    // False when the source tag lacks the attribute.
    EXPECT_FALSE(tag.CopyAttrib(twice, HtmlAttribIdHref));

    tag.InsertItemFirst("data-a").Value = "1";
    tag.InsertItemLast("z");
    EXPECT_EQ(tag.Code(), "<div data-a=1 class=a id=x z>");
    // Positions count from zero, so this removes class and the later attributes move up.
    tag.DeleteItem(1);
    EXPECT_EQ(tag.Code(), "<div data-a=1 id=x z>");
    // A deleted slot is reused without leaking its old value.
    tag.InsertItemLast("w");
    EXPECT_EQ(tag.Code(), "<div data-a=1 id=x z w>");
}

TEST(DITag, AssignCopiesEverythingAndNamesChangeCaseOnly)
{
    TDIHtmlTag source = TagOf("<Input Value=A>");
    // The target starts with more attributes than the source, so leftovers would show in the code.
    TDIHtmlTag copy = TagOf("<b x=1 y=2 z=3>");
    copy.AssignDITag(source);
    EXPECT_EQ(copy.Code(), "<Input Value=A>");
    EXPECT_EQ(copy.TagID(), 74u);
    copy.LowerCaseTagName();
    EXPECT_EQ(copy.Code(), "<input Value=A>");
    copy.UpperCaseTagName();
    EXPECT_EQ(copy.Code(), "<INPUT Value=A>");
    copy.Clear();
    EXPECT_EQ(copy.Count(), 0);
    EXPECT_EQ(copy.TagID(), 0u);
    EXPECT_EQ(copy.TagType(), ttStartTag);
}

TEST(DITag, CustomAndSsiCode)
{
    TDICustomTag custom;
    custom.SetTagName("x");
    custom.InsertItemLast("a").Value = "1&{";
    custom.InsertItemLast("b");
    // Unlike in an HTML tag, the ampersand before "{" is escaped here.
    EXPECT_EQ(custom.GetCode(qtAlways, '#', false), "<#x a=\"1&amp;{\" b>");
    custom.SetTagType(ttEmptyElementTag);
    EXPECT_EQ(custom.Code(), "<#x a=1&amp;{ b/>");
    TDISsiTag ssi;
    ssi.SetTagName("include");
    ssi.InsertItemLast("file").Value = "a-";
    // The space keeps the value's final dash apart from the closing dashes.
    EXPECT_EQ(ssi.Code(), "<!--#include file=a- -->");
    ssi.SetTagType(ttEndTag);
    EXPECT_EQ(ssi.Code(), "<!--#/include-->");
}

} // namespace
