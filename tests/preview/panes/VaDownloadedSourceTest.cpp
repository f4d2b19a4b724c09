// The downloaded source of a web page against its editor's text, from a table: the same
// text changes nothing and asks nothing; an empty editor takes the source without a question
// and shows the "Ready to edit" tip (it showed no tip); a filled one asks first.
#include "preview/VaDownloadedSource.h"

#include "toolkit/ZoTransientTip.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

QList<TZoTransientTip*> Tips()
{
    QList<TZoTransientTip*> tips;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* tip = qobject_cast<TZoTransientTip*>(widget); tip && tip->isVisible())
            tips << tip;
    return tips;
}

} // namespace

TEST(VaDownloadedSource, AnEmptyEditorTakesTheSourceAndShowsTheReadyTip)
{
    const QString source = QStringLiteral("<p>é€😀 served</p>");
    const struct
    {
        const char* Name;
        QString EditorText;
        bool Answer;
        int Questions;
        bool Replaced;
        bool Tip;
    } rows[] = {
        {"same text", source, true, 0, false, false},
        {"empty editor", QString(), false, 0, true, true},
        {"own text, yes", QStringLiteral("<p>mine</p>"), true, 1, true, false},
        {"own text, no", QStringLiteral("<p>mine</p>"), false, 1, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        for (TZoTransientTip* tip : Tips())
            delete tip;
        int questions = 0;
        QString replacedWith;
        const VaDownloadedSource::TOutcome outcome = VaDownloadedSource::Offer(
            source, row.EditorText,
            [&](const QString&) {
                ++questions;
                return row.Answer;
            },
            [&](const QString& aText) { replacedWith = aText; });
        EXPECT_EQ(questions, row.Questions);
        EXPECT_EQ(outcome.Replaced, row.Replaced);
        EXPECT_EQ(replacedWith, row.Replaced ? source : QString());
        EXPECT_EQ(outcome.ReadyTipShown, row.Tip);
        const QList<TZoTransientTip*> tips = Tips();
        ASSERT_EQ(tips.size(), row.Tip ? 1 : 0);
        if (row.Tip) {
            EXPECT_EQ(tips.front()->TextLabel()->text(),
                      QStringLiteral("Ready to edit HTML and CSS styles <b>lively</b>!<br><br>"
                                     "Don't forget to save and <b>upload</b> modified files!"));
            EXPECT_EQ(tips.front()->size(), QSize(600, 250));
        }
    }
    for (TZoTransientTip* tip : Tips())
        delete tip;
}
