// The applied-CSS pane's rows and captions from any CssInfoInJson: no crash or hang; the
// rows come in whole rules (an optional inheritance row, a selector row, its declarations,
// a closing brace); and every caption, read back as the HTML the row's label shows, gives
// exactly the row's data (CaptionPlainText): nothing of the page's text turns into markup,
// is re-substituted or folded away.

#include "preview/HtmlNodePropsRows.h"
#include "../FuzzCheck.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Rich text needs the fonts of a GUI application; the offscreen platform needs no display.
void EnsureGuiApp()
{
    static int argc = 1;
    static char name[] = "css_info_rows_fuzz";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QGuiApplication app(argc, argv);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
    EnsureGuiApp();
    const QByteArray json(reinterpret_cast<const char*>(aData), qsizetype(aSize));
    const std::vector<TCSSInfoItem> rows = ReadCssInfoRows(json, 7);

    TTreeItemType previous = itClosingBrace;
    for (const TCSSInfoItem& row : rows) {
        FUZZ_CHECK(row.HtmlNodeId == 7);
        switch (row.ItemType) {
        case itInheritance:
            FUZZ_CHECK(previous == itClosingBrace);
            FUZZ_CHECK(!row.Inheritance.isEmpty());
            break;
        case itSelector:
            FUZZ_CHECK(previous == itClosingBrace || previous == itInheritance);
            FUZZ_CHECK(!row.Selector.isEmpty());
            break;
        case itCssProp:
            FUZZ_CHECK(previous == itSelector || previous == itCssProp);
            break;
        case itClosingBrace:
            FUZZ_CHECK(previous == itSelector || previous == itCssProp);
            break;
        case itNone:
            FUZZ_CHECK(false);
        }
        previous = row.ItemType;

        QTextDocument doc;
        doc.setHtml(CssInfoRowCaption(row));
        const QString shown = doc.toRawText();
        const QString expected = CaptionPlainText(row);
        if (shown != expected) {
            std::fprintf(stderr, "caption %s\nshows    [%s]\nexpected [%s]\n",
                         qPrintable(CssInfoRowCaption(row)), qPrintable(shown),
                         qPrintable(expected));
            std::abort();
        }
    }
    FUZZ_CHECK(rows.empty() || previous == itClosingBrace);
    return 0;
}
