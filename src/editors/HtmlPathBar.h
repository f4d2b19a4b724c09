// The element path above an HTML editor's text: one flat button per element from the root
// down to the element at the caret (html \ body \ div#main \ p.note). A click selects that
// element's start tag; a double click selects the whole element. Each button stands for its
// node (by tessid), so that names holding "\" or "&" never shift or garble the items.
#pragma once

#include <QWidget>
#include <QtGlobal>

#include <string>
#include <vector>

class QHBoxLayout;
class QLabel;
class QToolButton;
class TfraHtmlEditor;
class TZoHtmlNode;

class THtmlPathBar final : public QWidget
{
    Q_OBJECT

public:
    explicit THtmlPathBar(TfraHtmlEditor& aFrame, QWidget* aParent = nullptr);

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

    TfraHtmlEditor& FFrame;
    QHBoxLayout* FLayout;
    std::vector<TItem> FItems;
    std::vector<QToolButton*> FButtons;
    // The "\" between the buttons, one fewer than the buttons.
    std::vector<QLabel*> FSeparators;
};
