#include "platform/message_box.h"

#include <QEvent>
#include <QLayout>
#include <QScreen>
#include <QStyle>
#include <algorithm>

namespace tabulon {

MessageBox::MessageBox(Icon icon, const QString& title, const QString& text,
                       StandardButtons buttons, QWidget* parent)
    : QMessageBox(icon, title, text, buttons, parent), label_(new MessageLabel(text, this)) {
    // QMessageBox's own label keeps the text for what reads the box as a whole: screen readers
    // and the copy Ctrl+C makes on Windows. A path holding "<" is no markup.
    setTextFormat(Qt::PlainText);
    label_->setObjectName(QStringLiteral("tabulon_message_label"));
    PutLabelInPlace();
    FollowStyle();
}

void MessageBox::showEvent(QShowEvent* event) {
    PutLabelInPlace();
    ChooseLabelWidth();
    QMessageBox::showEvent(event);
}

void MessageBox::changeEvent(QEvent* event) {
    QMessageBox::changeEvent(event);
    if (event->type() == QEvent::StyleChange) {
        PutLabelInPlace();
        FollowStyle();
    }
}

void MessageBox::FollowStyle() {
    const auto flags = Qt::TextInteractionFlags(
        style()->styleHint(QStyle::SH_MessageBox_TextInteractionFlags, nullptr, this));
    label_->SetSelectable(flags.testFlag(Qt::TextSelectableByMouse));
}

void MessageBox::PutLabelInPlace() {
    auto* boxLabel =
        findChild<QLabel*>(QStringLiteral("qt_msgbox_label"), Qt::FindDirectChildrenOnly);
    if (boxLabel == nullptr || layout() == nullptr || layout()->indexOf(label_) >= 0) {
        return;
    }
    delete layout()->replaceWidget(boxLabel, label_);
    boxLabel->hide();
}

// As QMessageBox sizes a box for its own label: as wide as the text up to half the screen (500
// pixels at most); a wider text wraps, the box widening for the longest word as far as it may.
void MessageBox::ChooseLabelWidth() {
    label_->WrapAt(0);
    layout()->activate();
    const int natural = layout()->totalMinimumSize().width();
    const int halfScreen = std::min(screen()->availableGeometry().width() / 2, 500);
    if (natural > halfScreen) {
        const int besideLabel = natural - label_->minimumSizeHint().width();
        label_->WrapAt(std::max(halfScreen - besideLabel, label_->WidestWordWidth()));
    }
}

}  // namespace tabulon
