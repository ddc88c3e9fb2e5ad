#include "platform/message_label.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextOption>
#include <algorithm>
#include <cmath>

#include "platform/message_lines.h"

namespace tabulon {

MessageLabel::MessageLabel(const QString& text, QWidget* parent)
    : QLabel(parent), shown_(new QTextDocument(this)) {
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    setText(text);
}

void MessageLabel::WrapAt(int width) {
    wrapWidth_ = width;
    updateGeometry();
}

int MessageLabel::WidestWordWidth() const {
    return static_cast<int>(std::ceil(tabulon::WidestWordWidth(text(), QFontMetricsF(font())))) +
           HorizontalMargins();
}

QSize MessageLabel::minimumSizeHint() const {
    if (wrapWidth_ > 0) {
        return {wrapWidth_, heightForWidth(wrapWidth_)};
    }
    QTextDocument document;
    LayOut(document, QWIDGETSIZE_MAX);
    const QSizeF size = document.size();
    const QMargins margins = contentsMargins();
    return {static_cast<int>(std::ceil(size.width())) + HorizontalMargins(),
            static_cast<int>(std::ceil(size.height())) + margins.top() + margins.bottom()};
}

QSize MessageLabel::sizeHint() const { return minimumSizeHint(); }

bool MessageLabel::hasHeightForWidth() const { return true; }

int MessageLabel::heightForWidth(int width) const {
    QTextDocument document;
    LayOut(document, width);
    const QMargins margins = contentsMargins();
    return static_cast<int>(std::ceil(document.size().height())) + margins.top() + margins.bottom();
}

void MessageLabel::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = contentsRect();
    // Placed as a QLabel places its text: centred in its height, on whole pixels.
    const qreal spare = std::max(area.height() - shown_->size().height(), 0.0);
    painter.translate(area.x(), std::floor(area.y() + spare / 2));
    painter.setClipRect(QRect(QPoint(), area.size()));
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    context.palette.setColor(QPalette::Text, palette().color(foregroundRole()));
    shown_->documentLayout()->draw(&painter, context);
}

void MessageLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    LayOut(*shown_, width());
}

void MessageLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        LayOut(*shown_, width());
        updateGeometry();
    }
}

void MessageLabel::LayOut(QTextDocument& document, int width) const {
    const QString& message = text();
    const QList<TextLine> lines =
        BreakIntoLines(message, QFontMetricsF(font()), width - HorizontalMargins());
    QString shown;
    shown.reserve(message.size() + lines.size());
    for (qsizetype at = 0; at < lines.size(); ++at) {
        if (at > 0) {
            const TextLine& before = lines[at - 1];
            const bool afterLineFeed = before.start + before.length < lines[at].start;
            shown.append(afterLineFeed ? QChar(u'\n') : QChar(QChar::LineSeparator));
        }
        shown.append(QStringView(message).sliced(lines[at].start, lines[at].length));
    }
    document.setDefaultFont(font());
    document.setDocumentMargin(0);
    QTextOption option = document.defaultTextOption();
    option.setAlignment(alignment());
    option.setWrapMode(QTextOption::ManualWrap);
    document.setDefaultTextOption(option);
    document.setPlainText(shown);
}

int MessageLabel::HorizontalMargins() const {
    const QMargins margins = contentsMargins();
    return margins.left() + margins.right();
}

}  // namespace tabulon
