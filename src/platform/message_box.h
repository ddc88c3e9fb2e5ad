// A QMessageBox that shows its text in a MessageLabel: every character of a long path shows, and
// screen readers and copies get the message as written.
#pragma once

#include <QMessageBox>

#include "platform/message_label.h"

namespace tabulon {

class MessageBox : public QMessageBox {
public:
    // `text` is plain text with line feeds.
    MessageBox(Icon icon, const QString& title, const QString& text, StandardButtons buttons,
               QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // QMessageBox builds its layout anew around its own label when its icon or style changes.
    void PutLabelInPlace();
    // As the style selects text in message boxes.
    void FollowStyle();
    void ChooseLabelWidth();

    MessageLabel* label_;
};

}  // namespace tabulon
