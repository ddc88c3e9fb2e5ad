/*
 * Shows a plain-text message in its own QTextDocument, broken into lines by BreakIntoLines, and
 * handles selection itself in place of QLabel's. LayOut copies the text into a document, putting a
 * paragraph break where the lines leave a gap in the text and a line separator at each wrap, and
 * returns the text position of every wrap. Text positions and shown positions differ by the
 * separators before them, which TextPositionAt and ShownPosition convert between. Size hints lay
 * out a throwaway document; resizes and font changes renew the shown one. Mouse and key handlers
 * move the anchor and position, repaint, and copy through the clipboard.
 */
#include "platform/message_label.h"

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextOption>
#include <algorithm>
#include <cmath>

#include "platform/message_lines.h"

namespace tabulon {

MessageLabel::MessageLabel(const QString& text, QWidget* parent)
    : QLabel(parent), shown_(new QTextDocument(this)) {
    setTextFormat(Qt::PlainText);
    // The label handles selection itself, in the lines it shows.
    setTextInteractionFlags(Qt::NoTextInteraction);
    setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    setText(text);
}

void MessageLabel::WrapAt(int width) {
    // Zero means no wrap width, so minimumSizeHint lays the text out unbounded; updateGeometry
    // makes the layout ask for the hints again.
    wrapWidth_ = width;
    updateGeometry();
}

int MessageLabel::WidestWordWidth() const {
    // The widest word's width plus the space the frame and margins take.
    return static_cast<int>(std::ceil(tabulon::WidestWordWidth(text(), QFontMetricsF(font())))) +
           Chrome().width();
}

void MessageLabel::SetSelectable(bool selectable) {
    selectable_ = selectable;
    setFocusPolicy(selectable ? Qt::ClickFocus : Qt::NoFocus);
    setCursor(selectable ? Qt::IBeamCursor : Qt::ArrowCursor);
    // Clearing the selection means turning selection off leaves nothing highlighted or copyable.
    Select(0, 0);
}

QString MessageLabel::SelectedText() const {
    // Dragging backward puts the anchor after the position; both count characters of the text, not
    // of the shown document.
    const auto [from, to] = std::minmax(anchor_, position_);
    return text().sliced(from, to - from);
}

QSize MessageLabel::minimumSizeHint() const {
    // With a wrap width, the hint is that width and the height at it; otherwise the text is laid
    // out at the largest width a widget may have.
    if (wrapWidth_ > 0) {
        return {wrapWidth_, heightForWidth(wrapWidth_)};
    }
    QTextDocument document;
    LayOut(document, QWIDGETSIZE_MAX);
    const QSizeF size = document.size();
    return QSize(static_cast<int>(std::ceil(size.width())),
                 static_cast<int>(std::ceil(size.height()))) +
           Chrome();
}

QSize MessageLabel::sizeHint() const { return minimumSizeHint(); }

bool MessageLabel::hasHeightForWidth() const { return true; }

int MessageLabel::heightForWidth(int width) const {
    QTextDocument document;
    // A throwaway document, so asking for a height never disturbs the shown layout.
    LayOut(document, width);
    return static_cast<int>(std::ceil(document.size().height())) + Chrome().height();
}

void MessageLabel::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = contentsRect();
    const QPointF origin = TextOrigin();
    painter.translate(origin);
    // The clip is the contents rectangle moved into the document's coordinates after the
    // translation to TextOrigin.
    painter.setClipRect(QRectF(area).translated(-origin));
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    context.palette.setColor(QPalette::Text, palette().color(foregroundRole()));
    if (anchor_ != position_) {
        QTextCursor selection(shown_);
        // ShownPosition moves each end past the line separators inserted before it.
        selection.setPosition(ShownPosition(anchor_));
        selection.setPosition(ShownPosition(position_), QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setBackground(palette().brush(QPalette::Highlight));
        format.setForeground(palette().brush(QPalette::HighlightedText));
        context.selections.append({selection, format});
    }
    shown_->documentLayout()->draw(&painter, context);
}

void MessageLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    // Laying the shown document out again at the new width keeps its wraps and recorded breaks in
    // step with what is painted.
    LayOutShown();
}

void MessageLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // A new font changes every width, so both the shown layout and the size hints are renewed.
        LayOutShown();
        updateGeometry();
    }
}

void MessageLabel::mousePressEvent(QMouseEvent* event) {
    if (!selectable_ || event->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(event);
        return;
    }
    const qsizetype at = TextPositionAt(event->position());
    // A press drops any selection and anchors a new, empty one at the hit point.
    Select(at, at);
}

void MessageLabel::mouseMoveEvent(QMouseEvent* event) {
    if (!selectable_ || !event->buttons().testFlag(Qt::LeftButton)) {
        QLabel::mouseMoveEvent(event);
        return;
    }
    Select(anchor_, TextPositionAt(event->position()));
}

void MessageLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (!selectable_ || event->button() != Qt::LeftButton) {
        QLabel::mouseReleaseEvent(event);
        return;
    }
    // The selection clipboard, which Copy skips where the platform has none.
    Copy(QClipboard::Selection);
}

void MessageLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!selectable_ || event->button() != Qt::LeftButton) {
        QLabel::mouseDoubleClickEvent(event);
        return;
    }
    const qsizetype at = TextPositionAt(event->position());
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text());
    words.setPosition(at);
    // The start is `at` when it is already a word boundary, else the boundary before; the end is
    // the next boundary. Double-clicking the "a" of "the cat" (at 5) selects 4 to 7, "cat".
    const qsizetype start = words.isAtBoundary() ? at : words.toPreviousBoundary();
    words.setPosition(at);
    Select(start, words.toNextBoundary());
    Copy(QClipboard::Selection);
}

void MessageLabel::keyPressEvent(QKeyEvent* event) {
    if (selectable_ && event->matches(QKeySequence::Copy)) {
        Copy(QClipboard::Clipboard);
    } else if (selectable_ && event->matches(QKeySequence::SelectAll)) {
        // Select All also fills the selection clipboard, as a drag would.
        Select(0, text().size());
        Copy(QClipboard::Selection);
    } else {
        QLabel::keyPressEvent(event);
    }
}

void MessageLabel::contextMenuEvent(QContextMenuEvent* event) {
    if (!selectable_) {
        QLabel::contextMenuEvent(event);
        return;
    }
    QMenu menu(this);
    QAction* copy =
        menu.addAction(QStringLiteral("&Copy"), [this] { Copy(QClipboard::Clipboard); });
    copy->setShortcut(QKeySequence::Copy);
    // Greyed out while nothing is selected.
    copy->setEnabled(anchor_ != position_);
    menu.addSeparator();
    menu.addAction(QStringLiteral("Select All"), [this] { Select(0, text().size()); })
        ->setShortcut(QKeySequence::SelectAll);
    menu.exec(event->globalPos());
}

QList<qsizetype> MessageLabel::LayOut(QTextDocument& document, int width) const {
    const QString& message = text();
    const QList<TextLine> lines =
        BreakIntoLines(message, QFontMetricsF(font()), width - Chrome().width());
    QString shown;
    // At most one character is added per line, the break before it.
    shown.reserve(message.size() + lines.size());
    QList<qsizetype> breaks;
    for (qsizetype at = 0; at < lines.size(); ++at) {
        if (at > 0) {
            const TextLine& before = lines[at - 1];
            // Lines that touch mean a wrap, shown as a line separator and recorded by text
            // position; a gap means characters were left out there. Lines (0,2) and (2,2) of
            // "abcd" show as "ab", separator, "cd", recording break 2.
            if (before.start + before.length < lines[at].start) {
                shown.append(u'\n');
            } else {
                shown.append(QChar::LineSeparator);
                breaks.append(lines[at].start);
            }
        }
        shown.append(QStringView(message).sliced(lines[at].start, lines[at].length));
    }
    document.setDefaultFont(font());
    document.setDocumentMargin(0);
    QTextOption option = document.defaultTextOption();
    option.setAlignment(alignment());
    // ManualWrap stops the document wrapping again, so lines break only where separators were put.
    option.setWrapMode(QTextOption::ManualWrap);
    document.setDefaultTextOption(option);
    document.setPlainText(shown);
    return breaks;
}

void MessageLabel::LayOutShown() { shownBreaks_ = LayOut(*shown_, width()); }

// The difference between the widget and its contents rectangle.
QSize MessageLabel::Chrome() const { return size() - contentsRect().size(); }

QPointF MessageLabel::TextOrigin() const {
    const QRect area = contentsRect();
    // Text shorter than the area is centered vertically, rounded down to a whole pixel; taller
    // text starts at the top.
    const qreal spare = std::max(area.height() - shown_->size().height(), 0.0);
    return {static_cast<qreal>(area.x()), std::floor(area.y() + spare / 2)};
}

qsizetype MessageLabel::TextPositionAt(QPointF point) const {
    // FuzzyHit gives the nearest position even off the text; a miss of -1 becomes 0.
    const int shown = shown_->documentLayout()->hitTest(point - TextOrigin(), Qt::FuzzyHit);
    // Every break put in before `shown` moves it one place on.
    qsizetype position = std::max(shown, 0);
    for (qsizetype at = 0; at < shownBreaks_.size(); ++at) {
        // Break `at` sits in the shown document at its text position plus the `at` separators
        // before it. With breaks {2, 5}, separators sit at 2 and 6, so shown 7 maps to text 5.
        if (shownBreaks_[at] + at < shown) {
            --position;
        }
    }
    return position;
}

int MessageLabel::ShownPosition(qsizetype textPosition) const {
    // A break at p puts its separator just before character p, so every break at or before the
    // position counts. With breaks {2, 5}, text 5 becomes shown 7.
    const auto before = std::upper_bound(shownBreaks_.begin(), shownBreaks_.end(), textPosition);
    return static_cast<int>(textPosition + (before - shownBreaks_.begin()));
}

void MessageLabel::Select(qsizetype anchor, qsizetype position) {
    anchor_ = anchor;
    position_ = position;
    update();
}

void MessageLabel::Copy(QClipboard::Mode mode) const {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // An empty selection copies nothing, and the selection clipboard is written only where the
    // platform has one.
    if (anchor_ != position_ && (mode == QClipboard::Clipboard || clipboard->supportsSelection())) {
        clipboard->setText(SelectedText(), mode);
    }
}

}  // namespace tabulon
