// The program's styled button: glyph above the text, white with a grey frame, grey while
// pressed. It never takes the focus from the control the user is working in. With a
// ModalResult a click ends the dialog it sits in with that result before its clicked
// handlers run.
#pragma once

#include <QToolButton>

#include <optional>

class TzoChromeButton : public QToolButton
{
    Q_OBJECT

public:
    explicit TzoChromeButton(QWidget* aParent = nullptr);

    // None by default: the click only runs its handlers.
    std::optional<int> ModalResult() const { return FModalResult; }
    void SetModalResult(std::optional<int> aResult) { FModalResult = aResult; }

    QSize sizeHint() const override;

private:
    void EndDialog();

    std::optional<int> FModalResult;
};
