// The list's context menu and the preview it opens: a look at a listed file as read and as
// converted with the options as they stand. It changes nothing, so it works during a run too.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "app/form1.h"

namespace tabulon {

void Form1::ConnectPreviewHandlers() {
    listMenu_ = new QMenu(this);
    listMenu_->setObjectName(QStringLiteral("ListMenu"));
    QAction* previewItem = listMenu_->addAction(QStringLiteral("Preview\u2026"));
    previewItem->setObjectName(QStringLiteral("PreviewItem"));
    connect(previewItem, &QAction::triggered, this, &Form1::PreviewItem_Click);
    connect(listView1_, &FileListView::MenuAsked, this, &Form1::ListView1_MenuAsked);

    for (QRadioButton* option : {option1_, option2_, option5_}) {
        connect(option, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked) {
                RefreshPreview();
            }
        });
    }
    connect(text2_, &QLineEdit::textChanged, this, &Form1::RefreshPreview);
    connect(combo1_, &QComboBox::currentIndexChanged, this, &Form1::RefreshPreview);
    connect(check1_, &QCheckBox::toggled, this, &Form1::RefreshPreview);
}

void Form1::ListView1_MenuAsked(int position, QPoint globalAt) {
    menuEntry_ = listView1_->ItemText(position);
    listMenu_->popup(globalAt);
}

void Form1::PreviewItem_Click() {
    if (preview_ == nullptr) {
        preview_ = new PreviewWindow(this);
        preview_->setObjectName(QStringLiteral("Preview"));
    }
    FillPreview(menuEntry_);
    preview_->show();
    preview_->raise();
    preview_->activateWindow();
}

void Form1::RefreshPreview() {
    // The focus stays where the change is being made.
    if (preview_ != nullptr && preview_->isVisible()) {
        FillPreview(preview_->Path());
    }
}

void Form1::FillPreview(const QString& path) {
    const TypedDelimiter delimiter = ChosenDelimiter();
    if (delimiter.refusal.isEmpty()) {
        preview_->Preview(path, ReadingChoice(), delimiter.bytes);
    } else {
        preview_->ShowFailure(path, delimiter.refusal);
    }
}

void Form1::ClosePreview() {
    if (preview_ != nullptr) {
        preview_->close();
    }
}

TypedDelimiter Form1::ChosenDelimiter() const {
    if (option1_->isChecked()) {
        return {QByteArrayLiteral(","), {}};
    }
    if (option2_->isChecked()) {
        return {QByteArrayLiteral(", "), {}};
    }
    return DelimiterFromTyped(text2_->text());
}

}  // namespace tabulon
