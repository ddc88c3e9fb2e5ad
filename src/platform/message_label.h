// The text of a message box, in lines of its own choosing (message_lines.h): its own text, the one
// screen readers and copies get, is the message as written, and the breaks live only in the
// document it paints.
#pragma once

#include <QClipboard>
#include <QLabel>
#include <QList>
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
    // Lets the mouse select text, to copy with Ctrl+C or the context menu.
    void SetSelectable(bool selectable);
    QString SelectedText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Lays the text out in `document` in the lines it takes at `width`, its margins included;
    // gives the places of the text before which a line break was put in.
    QList<qsizetype> LayOut(QTextDocument& document, int width) const;
    void LayOutShown();
    // The room its frame and margins take.
    QSize Chrome() const;
    // Where the shown document starts: placed as a QLabel places its text, centred in its height
    // on whole pixels.
    QPointF TextOrigin() const;
    qsizetype TextPositionAt(QPointF point) const;
    int ShownPosition(qsizetype textPosition) const;
    void Select(qsizetype anchor, qsizetype position);
    void Copy(QClipboard::Mode mode) const;

    QTextDocument* shown_;
    QList<qsizetype> shownBreaks_;
    int wrapWidth_ = 0;
    bool selectable_ = false;
    qsizetype anchor_ = 0;
    qsizetype position_ = 0;
};

}  // namespace tabulon
