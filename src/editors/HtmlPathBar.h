// The element path above an HTML editor's text: one flat button per element from the root
// down to the element at the caret (html \ body \ div#main \ p.note). A click selects that
// element's start tag; a double click selects the whole element. Each button stands for its
// node (by tessid), so that names holding "\" or "&" never shift or garble the items.
#pragma once

#include <QWidget>
#include <QtGlobal>

#include <functional>
#include <string>
#include <vector>

class QHBoxLayout;
class QLabel;
class QToolButton;
class TZoHtmlNode;

class THtmlPathBar final : public QWidget
{
    Q_OBJECT

public:
    // What the bar reaches of its editor.
    struct THandlers
    {
        // The start tag of the element at the caret; nullptr when there is none.
        std::function<const TZoHtmlNode*()> CurrentStartTag;
        // The element of that tessid in the installed model; nullptr when there is none.
        std::function<const TZoHtmlNode*(qint64 aUid)> NodeByUid;
        // Puts the caret on aNode's start tag, shown and focused.
        std::function<void(const TZoHtmlNode& aNode)> Locate;
        // Selects from character aAnchor to character aCaret.
        std::function<void(int aAnchor, int aCaret)> Select;
    };

    explicit THtmlPathBar(THandlers aHandlers, QWidget* aParent = nullptr);

    // Follows the element at the caret; keeps the items when there is none. Cheap when the
    // path did not change.
    void Refresh();

    // The items' texts as shown, root first.
    QStringList ItemTexts() const;
    // As a click on item aIndex / a double click.
    void ClickItem(int aIndex);
    void DoubleClickItem(int aIndex);

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    struct TItem
    {
        qint64 Uid;
        std::string Name;
        friend bool operator==(const TItem&, const TItem&) = default;
    };
    void Rebuild();
    const TZoHtmlNode* NodeOf(int aIndex) const;

    const THandlers FHandlers;
    QHBoxLayout* FLayout;
    std::vector<TItem> FItems;
    std::vector<QToolButton*> FButtons;
    // The "\" between the buttons, one fewer than the buttons.
    std::vector<QLabel*> FSeparators;
};
