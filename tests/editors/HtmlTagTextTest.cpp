#include "editors/HtmlTagText.h"

#include <gtest/gtest.h>

namespace {

struct TSetCase
{
    const char* Tag;
    const char* Name;
    const char* Value;
    const char* Expected;
};

std::string Set(std::string_view aTag, std::string_view aName, std::string_view aValue)
{
    const auto edit = HtmlTagText::SetAttrEdit(aTag, aName, aValue);
    return edit ? HtmlTagText::Apply(aTag, *edit) : std::string(aTag);
}

} // namespace

TEST(HtmlTagText, SettingAnAttributeRewritesOnlyItsSpan)
{
    const TSetCase cases[] = {
        {"<a>", "href", "x.html", "<a href=\"x.html\">"},
        {"<a class=\"k\">", "href", "x", "<a class=\"k\" href=\"x\">"},
        {"<img src=\"a\" />", "alt", "A", "<img src=\"a\" alt=\"A\" />"},
        {"<br/>", "class", "c", "<br class=\"c\"/>"},
        {"<a HREF='old'  class=k>", "href", "new", "<a HREF='new'  class=k>"},
        {"<a href=old class=k>", "href", "n e", "<a href=\"n e\" class=k>"},
        {"<input disabled>", "disabled", "d", "<input disabled=\"d\">"},
        {"<a title=\"t\">", "title", "say \"hi\" & go", "<a title=\"say &quot;hi&quot; &amp; go\">"},
        {"<a title='t'>", "title", "it's", "<a title='it&#39;s'>"},
        // Server pieces stay as they are, inside values and between attributes.
        {"<a href=\"<?php echo $u; ?>\" <?php if($x) echo 'hidden'; ?> class=\"k\">", "target",
         "_blank",
         "<a href=\"<?php echo $u; ?>\" <?php if($x) echo 'hidden'; ?> class=\"k\" target=\"_blank\">"},
        {"<a href=\"<?php echo \"a\" ?>\" id=i>", "id", "j", "<a href=\"<?php echo \"a\" ?>\" id=\"j\">"},
        {"<img src=\"a.png\" alt=\"x\">", "src", "<?= $p ?>", "<img src=\"<?= $p ?>\" alt=\"x\">"},
        // An emptied value removes the attribute with the blanks before it.
        {"<img src=\"a\" alt=\"x\" id=i>", "alt", "", "<img src=\"a\" id=i>"},
        {"<img alt=\"x\">", "ALT", "", "<img>"},
        {"<img src=\"a\">", "alt", "", "<img src=\"a\">"},
        // ...except one before "/>" after an unquoted value, which the "/" would join.
        {"<img src=a.png alt=\"x\"/>", "alt", "", "<img src=a.png />"},
        {"<img src=a.png\r\n  alt=\"x\"/>", "alt", "", "<img src=a.png\r/>"},
        {"< C=n a/>", "a", "", "< C=n />"},
        {"<img src=\"a.png\" alt=\"x\"/>", "alt", "", "<img src=\"a.png\"/>"},
        {"<input disabled alt=x/>", "alt", "", "<input disabled>"},
        // Multi-byte text around the attribute is kept byte for byte.
        {"<p title=\"é€😀\" class=\"€\">", "class", "😀", "<p title=\"é€😀\" class=\"😀\">"},
        {"<p\r\n  class=\"a\"\r\n>", "id", "x", "<p\r\n  class=\"a\" id=\"x\"\r\n>"},
        // After a dangling "name=" the new attribute goes before it, not into its value.
        {"<p a= >", "b", "v", "<p b=\"v\" a= >"},
        // A value whose quote is never closed is refused rather than eating the tag's end.
        {"<a href=\"x>", "href", "y", "<a href=\"x>"},
    };
    for (const TSetCase& c : cases)
        EXPECT_EQ(Set(c.Tag, c.Name, c.Value), c.Expected) << c.Tag << " " << c.Name;
}

TEST(HtmlTagText, AValueSetIsTheValueReadBack)
{
    const char* values[] = {"plain", "a&b", "&amp;", "\"q\"", "it's", "é€😀", "<b>", "x&quot;y",
                            "<?php echo \"a\" ?>"};
    const std::string tag = "<a id=1 <?php echo 'z'; ?> title='t'>";
    for (const char* value : values) {
        for (const char* name : {"title", "id", "href"}) {
            const std::string written = Set(tag, name, value);
            EXPECT_EQ(HtmlTagText::AttrValue(written, name), std::string(value)) << written;
        }
    }
}

TEST(HtmlTagText, ScansTheTagsEndAndNamesAsWritten)
{
    const std::string tag = "<div   data-x = \"1\" checked/>";
    const TTagAttrs attrs = HtmlTagText::ScanStartTag(tag);
    ASSERT_EQ(attrs.Attrs.size(), 2u);
    EXPECT_EQ(tag.substr(attrs.Attrs[0].NameFrom, attrs.Attrs[0].NameTo - attrs.Attrs[0].NameFrom),
              "data-x");
    EXPECT_EQ(tag.substr(attrs.Attrs[0].ValueFrom, 1), "1");
    EXPECT_FALSE(attrs.Attrs[1].HasValue);
    EXPECT_EQ(attrs.TagEnd, tag.size() - 1);
    EXPECT_EQ(tag.substr(attrs.InsertPos), "/>");
}
