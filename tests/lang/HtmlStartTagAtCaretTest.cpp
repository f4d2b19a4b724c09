// The start tag under the caret read from the current text while the element model is of an
// older one: the context must be the one a model of the current text gives, or none.
#include "lang/CodeCompleteIntf.h"
#include "lang/HtmlStartTagAtCaret.h"
#include "lang/MyHtmlParser.h"
#include "lang/ZoHtmlNodeList.h"
#include "lang/ZoStrUtils.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

namespace {

const std::string Wide = "<p>\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80</p>\n"; // é € 😀

std::unique_ptr<TZoHtmlNodeList> Parse(std::string_view aText)
{
    auto model = std::make_unique<TZoHtmlNodeList>(true);
    std::string processed;
    TMyHtmlParser parser;
    parser.ParseHtml({}, aText, processed, model.get(), nullptr, nullptr, nullptr);
    return model;
}

struct TAt
{
    bool Ok = false;
    TCodeCompContext Context;
};

// From a model of aText itself.
TAt FromCurrentModel(const std::string& aText, int aCaret)
{
    const auto model = Parse(aText);
    THtmlCodeCompContextParser contexts;
    TAt at;
    at.Ok = contexts.ParseCodeCompleteContext(at.Context, aCaret + 1, MakeCodeCompTextReader(aText),
                                              *model);
    return at;
}

// From a model of aOld, of which aText keeps the first aUnchanged code points.
TAt FromOlderModel(const std::string& aOld, const std::string& aText, int aCaret, int aUnchanged)
{
    const auto model = Parse(aOld);
    THtmlCodeCompContextParser contexts;
    TAt at;
    at.Ok = contexts.ParseCodeCompleteContext(at.Context, aCaret + 1, MakeCodeCompTextReader(aText),
                                              *model, aUnchanged);
    return at;
}

void ExpectSameContext(const TCodeCompContext& aGot, const TCodeCompContext& aWant)
{
    EXPECT_EQ(aGot.TargetTokenType, aWant.TargetTokenType);
    EXPECT_EQ(aGot.TargetToken, aWant.TargetToken);
    EXPECT_EQ(aGot.MatchStr, aWant.MatchStr);
    EXPECT_EQ(aGot.TargetStart, aWant.TargetStart);
    EXPECT_EQ(aGot.TargetEnd, aWant.TargetEnd);
    EXPECT_EQ(aGot.TerminatingChars, aWant.TerminatingChars);
    EXPECT_EQ(aGot.AllowBlankToken, aWant.AllowBlankToken);
    ASSERT_EQ(aGot.Parent != nullptr, aWant.Parent != nullptr);
    if (aGot.Parent) {
        EXPECT_EQ(aGot.Parent->TargetToken, aWant.Parent->TargetToken);
        EXPECT_EQ(aGot.Parent->TargetStart, aWant.Parent->TargetStart);
        EXPECT_EQ(aGot.Parent->TargetEnd, aWant.Parent->TargetEnd);
    }
}

} // namespace

// A keystroke after the last model: the tag is read from the text as it now stands, and
// where that text is no tag (script, a comment, a textarea's body) there is no context.
TEST(HtmlStartTagAtCaret, TypingReadsTheTagFromTheText)
{
    struct TRow
    {
        const char* Old;  // the text the model was read from
        const char* Now;  // with the keystroke, the caret at its end
        bool Ok;
        TCodeCompTokenType Type;
        const char* Target;
        const char* Parent;
    };
    const TRow rows[] = {
        {"<p>x</p><d", "<p>x</p><di", true, cttHtmlStartTagName, "di", ""},
        {"<p>x</p>\n", "<p>x</p>\n<", true, cttHtmlStartTagName, "", ""},
        {"<div>\n<img s", "<div>\n<img sr", true, cttHtmlTagAttrName, "sr", "img"},
        {"<a title=\"x>y\" h", "<a title=\"x>y\" hr", true, cttHtmlTagAttrName, "hr", "a"},
        {"<a href=\"x", "<a href=\"xy", true, cttHtmlTagAttrValue, "xy", "href"},
        {"<p>text", "<p>text ", false, cttUnknown, "", ""},
        {"<p></p", "<p></pr", false, cttUnknown, "", ""},
        {"<script>if (a <", "<script>if (a <d", false, cttUnknown, "", ""},
        {"<style>a <", "<style>a <d", false, cttUnknown, "", ""},
        {"<textarea><", "<textarea><d", false, cttUnknown, "", ""},
        {"<!-- <", "<!-- <d", false, cttUnknown, "", ""},
    };
    for (const TRow& row : rows) {
        for (const std::string& before : {std::string(), Wide}) {
            SCOPED_TRACE(std::string(row.Now) + (before.empty() ? "" : " (behind wide characters)"));
            const std::string old = before + row.Old;
            const std::string now = before + row.Now;
            const int caret = Utf8Length(now);
            const TAt typed = FromOlderModel(old, now, caret, Utf8Length(old));
            ASSERT_EQ(typed.Ok, row.Ok);
            // What a model of the text as it stands gives, to the character.
            const TAt current = FromCurrentModel(now, caret);
            ASSERT_EQ(current.Ok, row.Ok);
            if (!row.Ok)
                continue;
            EXPECT_EQ(typed.Context.TargetTokenType, row.Type);
            EXPECT_EQ(typed.Context.TargetToken, row.Target);
            EXPECT_EQ(typed.Context.GetParentTokenString(), row.Parent);
            ExpectSameContext(typed.Context, current.Context);
        }
    }
}

// Every caret of pages full of what splits pieces unexpectedly, against a model of a text
// that differs from the current one after aUnchanged code points: a context read from the
// text is the current model's, and a caret the reading puts outside a tag is outside one.
TEST(HtmlStartTagAtCaret, AgreesWithAModelOfTheCurrentText)
{
    const std::string pages[] = {
        Wide + "<div class=\"a>b\" id='c>d' data-x=e>f<span\n title=\"t\">g</span></div>\n"
               "<a =\">\">z <b/c=\"x>y\">w</b >x</ b>y<%q%> < <\n<img sr",
        "<!DOCTYPE html><html><head><title>a<b</title><script>x<y</script>\n"
        "<style>p{}</style></head><body><p>a<b>c</b><i <u>v</u>\n<\n<xmp><q></xmp><br/><di",
        "<a href=\"x\ny\" <b c='d\n<p>e</p>\n<textarea><u></textarea><p\n",
        "<p>\xC3\xA9<br>\xF0\x9F\x98\x80<img alt=\"\xE2\x82\xAC>\" src=x ><a\thref = 'y'>"
        "</a><!-- <c --><d",
    };
    for (const std::string& page : pages) {
        const int length = Utf8Length(page);
        for (int caret = 0; caret <= length; ++caret) {
            const TAt current = FromCurrentModel(page, caret);
            const auto model = Parse(page);
            for (const int unchanged : {0, caret / 2, caret - 1, caret, length}) {
                if (unchanged < 0)
                    continue;
                SCOPED_TRACE(testing::Message() << "caret " << caret << ", unchanged "
                                                << unchanged << " in " << page);
                // The older text: the same up to the edit, something else after it.
                const std::string old = page.substr(0, Utf8CharIndexToByteOffset(page, unchanged)) +
                                        "<q w=\"e\">r";
                const auto oldModel = Parse(old);
                const TStartTagAtCaret tag = FindStartTagAtCaret(
                    *oldModel, unchanged, caret + 1, MakeCodeCompTextReader(page));
                if (tag.Kind == TTagAtCaret::NotInTag) {
                    EXPECT_FALSE(current.Ok);
                }
                const TAt typed = FromOlderModel(old, page, caret, unchanged);
                EXPECT_EQ(typed.Ok, tag.Kind == TTagAtCaret::InTag && current.Ok);
                if (typed.Ok && current.Ok) {
                    ExpectSameContext(typed.Context, current.Context);
                }
            }
        }
    }
}

// Where the reading alone cannot settle it, it says so rather than guess.
TEST(HtmlStartTagAtCaret, LeavesOpenWhatOnlyTheParserKnows)
{
    const char* texts[] = {
        "<!-- x --><di",                 // a comment before the caret's tag
        "<?php echo 1 ?><di",            // an instruction
        "<script>a</script><di",         // a script's body
        "</ x><di",                      // what a browser takes for a comment
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const std::string now = text;
        const auto model = Parse(now);
        const TStartTagAtCaret tag =
            FindStartTagAtCaret(*model, 0, Utf8Length(now) + 1, MakeCodeCompTextReader(now));
        EXPECT_EQ(tag.Kind, TTagAtCaret::Undecided);
    }
}
