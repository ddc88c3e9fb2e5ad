#include "app/appearance.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QRadioButton>

#include "platform/failure.h"
#include "platform/regular_file.h"
#include "platform/system_path.h"

namespace tabulon {
namespace {

QByteArray ReadFileBytes(const QString& path) {
    Pacer pacer;
    const ByteBuffer bytes = ReadWholeFile(SystemPath(path).toStdString(), pacer);
    return {bytes.data(), static_cast<qsizetype>(bytes.size())};
}

void PaintBackground(QWidget& widget, const QColor& colour) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, colour);
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

int LittleEndian16(const QByteArray& bytes, qsizetype at) {
    return static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8);
}

}  // namespace

void ApplySkin(QWidget& window, const QString& skinFile) {
    if (!QFileInfo::exists(skinFile)) {
        return;
    }
    const QColor face = QApplication::palette().color(QPalette::Button);
    PaintBackground(window, face);
    for (QWidget* child : window.findChildren<QWidget*>()) {
        if (qobject_cast<QRadioButton*>(child) != nullptr ||
            qobject_cast<QCheckBox*>(child) != nullptr ||
            qobject_cast<QGroupBox*>(child) != nullptr || qobject_cast<QLabel*>(child) != nullptr) {
            PaintBackground(*child, face);
        }
    }
    const QByteArray sheet = ReadFileBytes(skinFile);
    if (sheet.trimmed().isEmpty()) {
        throw Failure("Invalid skin file");
    }
    window.setStyleSheet(QString::fromUtf8(sheet));
}

QCursor LoadPointerFile(const QString& path) {
    const QByteArray bytes = ReadFileBytes(path);
    QPixmap image;
    constexpr qsizetype kHeaderBytes = 14;
    if (bytes.size() < kHeaderBytes || !image.loadFromData(bytes, "CUR")) {
        throw Failure("Invalid picture");
    }
    return QCursor(image, LittleEndian16(bytes, 10), LittleEndian16(bytes, 12));
}

}  // namespace tabulon
