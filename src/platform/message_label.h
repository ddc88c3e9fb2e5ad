// The text of a message box, in lines of its own choosing (message_lines.h): its own text, the one
// screen readers and copies get, is the message as written, and the breaks live only in the
// document it paints.
#pragma once

#include <QLabel>
#include <QTextDocument>

namespace tabulon {

class MessageLabel : public QLabel {
public:
    explicit MessageLabel(const QString& text, QWidget* parent = nullptr);

    // Asks for `width` from now on, wrapping its text there; 0 asks for the width of its longest
    // line.
    void WrapAt(int width);
    // The least width at which none of its words breaks.
    int WidestWordWidth() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Lays the text out in `document` in the lines it takes at `width`, its margins included.
    void LayOut(QTextDocument& document, int width) const;
    int HorizontalMargins() const;

    QTextDocument* shown_;
    int wrapWidth_ = 0;
};

}  // namespace tabulon
