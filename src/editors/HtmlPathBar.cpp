#include "editors/HtmlPathBar.h"

#include "lang/ZoHtmlNode.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QToolButton>

namespace {

// Deeper paths are cut: a page nested this deep is broken, not designed.
constexpr int MaxDepth = 99;

// Grey until the mouse is over an item.
const char* const BarStyle = "QToolButton { color: rgb(128, 128, 128); border: none; padding: 0 2px; }"
                             "QToolButton:hover, QToolButton:focus { color: palette(window-text); }"
                             "QLabel { color: rgb(128, 128, 128); }";

} // namespace

THtmlPathBar::THtmlPathBar(THandlers aHandlers, QWidget* aParent)
    : QWidget(aParent), FHandlers(std::move(aHandlers)), FLayout(new QHBoxLayout(this))
{
    FLayout->setContentsMargins(2, 0, 2, 0);
    FLayout->setSpacing(0);
    FLayout->addStretch(1);
    setStyleSheet(QString::fromLatin1(BarStyle));
    // One row above the text, there from the start: a bar that appeared with the first caret
    // move would push the text down under the user's next click.
    QToolButton probe(this);
    probe.setText(QStringLiteral("html"));
    setFixedHeight(probe.sizeHint().height());
}

void THtmlPathBar::Refresh()
{
    const TZoHtmlNode* node = FHandlers.CurrentStartTag();
    if (!node)
        return;
    std::vector<TItem> items;
    for (int depth = 0; node && depth < MaxDepth; ++depth) {
        std::string name = node->GetFriendlyTagName();
        if (!name.empty())
            items.insert(items.begin(), TItem{node->UID, std::move(name)});
        if (node->Parent() == node)
            break;
        node = node->Parent();
    }
    if (items == FItems)
        return;
    FItems = std::move(items);
    Rebuild();
}

void THtmlPathBar::Rebuild()
{
    // A caret move mostly keeps the path's root part: its buttons stay, only changed texts
    // are set, and only the buttons missing are made (making and styling a button is what
    // costs).
    const std::size_t count = FItems.size();
    while (FButtons.size() > count) {
        FLayout->removeWidget(FButtons.back());
        delete FButtons.back();
        FButtons.pop_back();
    }
    while (FSeparators.size() > (count > 0 ? count - 1 : 0)) {
        FLayout->removeWidget(FSeparators.back());
        delete FSeparators.back();
        FSeparators.pop_back();
    }
    for (std::size_t i = 0; i < count; ++i) {
        // Plain text: an "&" in a class is a character, not a shortcut mark.
        const QString text = QString::fromStdString(FItems[i].Name).replace(u'&', QStringLiteral("&&"));
        if (i < FButtons.size()) {
            if (FButtons[i]->text() != text)
                FButtons[i]->setText(text);
            continue;
        }
        // Before the stretch that keeps the items at the left.
        if (i > 0) {
            FSeparators.push_back(new QLabel(QStringLiteral("\\"), this));
            FLayout->insertWidget(FLayout->count() - 1, FSeparators.back());
        }
        auto* button = new QToolButton(this);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setText(text);
        button->installEventFilter(this);
        const int index = int(i);
        connect(button, &QToolButton::clicked, this, [this, index] { ClickItem(index); });
        FLayout->insertWidget(FLayout->count() - 1, button);
        FButtons.push_back(button);
    }
}

QStringList THtmlPathBar::ItemTexts() const
{
    QStringList texts;
    for (const QToolButton* button : FButtons)
        texts << button->text().replace(QStringLiteral("&&"), QStringLiteral("&"));
    return texts;
}

const TZoHtmlNode* THtmlPathBar::NodeOf(int aIndex) const
{
    if (aIndex < 0 || std::size_t(aIndex) >= FItems.size())
        return nullptr;
    return FHandlers.NodeByUid(FItems[std::size_t(aIndex)].Uid);
}

void THtmlPathBar::ClickItem(int aIndex)
{
    if (const TZoHtmlNode* node = NodeOf(aIndex))
        FHandlers.Locate(*node);
}

void THtmlPathBar::DoubleClickItem(int aIndex)
{
    const TZoHtmlNode* node = NodeOf(aIndex);
    if (!node)
        return;
    const TZoHtmlNode* last = node->EndNode() ? node->EndNode() : node;
    // Anchored at the element's end, the caret on its first character.
    FHandlers.Select(last->PosEnd - 1, node->PosStart - 1);
}

bool THtmlPathBar::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    if (aEvent->type() == QEvent::MouseButtonDblClick)
        for (std::size_t i = 0; i < FButtons.size(); ++i)
            if (FButtons[i] == aWatched) {
                DoubleClickItem(int(i));
                return true;
            }
    return QWidget::eventFilter(aWatched, aEvent);
}
