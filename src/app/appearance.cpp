/*
 * Colours a window's ground, applies a skin style sheet, and builds mouse pointers from icon or
 * cursor files. PaintGround puts ground and ink into the Window and WindowText roles of the window
 * and of the controls drawn on it, and resets those roles for the other direct children. ApplySkin
 * calls it with the theme's button colours before setting the sheet. LoadPointerFile and
 * PointerFileOrNone share PointerFromBytes, which decodes the images with Qt's ICO reader and
 * picks one for the screen density. The first throws Failure when no pointer results; the second
 * returns none.
 */
#include "app/appearance.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QRadioButton>
#include <algorithm>
#include <utility>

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

// These controls are treated as having no filled ground of their own.
bool IsDrawnOnGround(const QWidget& control) {
    return qobject_cast<const QRadioButton*>(&control) != nullptr ||
           qobject_cast<const QCheckBox*>(&control) != nullptr ||
           qobject_cast<const QGroupBox*>(&control) != nullptr ||
           qobject_cast<const QLabel*>(&control) != nullptr;
}

// A palette's roles pass down to every control inside; these two are the ground's.
void TakeGroundColours(QWidget& widget, const QPalette& colours) {
    // The rest of the widget's palette stays as it was. Only these two roles change, in all three
    // colour groups.
    QPalette palette = widget.palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText}) {
            palette.setColor(group, role, colours.color(group, role));
        }
    }
    widget.setPalette(palette);
}

int LittleEndian16(const QByteArray& bytes, qsizetype at) {
    // Reads the bytes at positions at and at + 1, low byte first; for example, 02 00 reads as 2.
    // The caller must ensure at + 1 lies inside the array.
    return static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8);
}

// The images of an icon or cursor file, in the order of its directory.
QList<QImage> ImagesOf(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, "ICO");
    QList<QImage> images;
    // The reader is tried at least once even when imageCount reports 0 or less. Images that fail
    // to decode are skipped, and a failed jump ends the loop.
    for (int i = 0; i < std::max(reader.imageCount(), 1); ++i) {
        if (i > 0 && !reader.jumpToImage(i)) {
            break;
        }
        QImage image = reader.read();
        if (!image.isNull()) {
            images.append(std::move(image));
        }
    }
    return images;
}

// The directory's first image sets the pointer's size on a screen of normal density; of the
// others, the largest that a denser screen still shows whole replaces it there.
std::optional<QCursor> PointerFromBytes(const QByteArray& bytes) {
    constexpr qsizetype kHeaderBytes = 14;
    // The shortest header accepted is 14 bytes, which covers the fields read at offsets 2, 10 and
    // 12.
    if (bytes.size() < kHeaderBytes) {
        return std::nullopt;
    }
    const QList<QImage> images = ImagesOf(bytes);
    if (images.isEmpty()) {
        return std::nullopt;
    }
    const QImage& base = images.first();
    // Suppose the first image is 32 wide. At a device pixel ratio of 1.5 the wanted width is 48,
    // so from widths 16, 32, 48 and 64 the 48 is chosen; at a ratio of 2, the 64 is chosen.
    const double wanted = base.width() * qApp->devicePixelRatio();
    const QImage* shown = &base;
    for (const QImage& image : images) {
        if (image.width() <= wanted + 0.5 && image.width() > shown->width()) {
            shown = &image;
        }
    }
    // A scale of 48 / 32 = 1.5, set as the device pixel ratio, keeps the pointer at the first
    // image's logical size.
    const double scale = static_cast<double>(shown->width()) / base.width();
    QPixmap pixmap = QPixmap::fromImage(*shown);
    pixmap.setDevicePixelRatio(scale);
    constexpr int kCursorType = 2;
    // A type of 2 at offset 2 marks a cursor file, whose first entry holds the click point at
    // offsets 10 and 12. An icon clicks at its centre instead.
    const bool isCursor = LittleEndian16(bytes, 2) == kCursorType;
    const QPoint click = isCursor ? QPoint(LittleEndian16(bytes, 10), LittleEndian16(bytes, 12))
                                  : QPoint(base.width() / 2, base.height() / 2);
    // The X11 window system takes the click point in the shown image's own pixels.
    return QCursor(pixmap, qRound(click.x() * scale), qRound(click.y() * scale));
}

}  // namespace

void PaintGround(QWidget& window, const QColor& ground, const QColor& ink) {
    // Starting from the application palette keeps every other role matching the theme.
    QPalette designed = QApplication::palette();
    designed.setColor(QPalette::Window, ground);
    designed.setColor(QPalette::WindowText, ink);
    TakeGroundColours(window, designed);
    // Only the window fills its ground: the controls on it let it show through.
    window.setAutoFillBackground(true);
    for (QWidget* child : window.findChildren<QWidget*>()) {
        if (IsDrawnOnGround(*child)) {
            TakeGroundColours(*child, designed);
        } else if (child->parentWidget() == &window || IsDrawnOnGround(*child->parentWidget())) {
            TakeGroundColours(*child, QApplication::palette(child));
        }
    }
}

void ApplySkin(QWidget& window, const QString& skinFile) {
    if (!QFileInfo::exists(skinFile)) {
        return;
    }
    // The theme's button colours become the ground before the sheet is set.
    const QPalette theme = QApplication::palette();
    PaintGround(window, theme.color(QPalette::Button), theme.color(QPalette::ButtonText));
    const QByteArray sheet = ReadFileBytes(skinFile);
    // A missing file returns quietly above. A file that is empty or only whitespace throws, and by
    // then the ground is already painted.
    if (sheet.trimmed().isEmpty()) {
        throw Failure("Invalid skin file");
    }
    window.setStyleSheet(QString::fromUtf8(sheet));
}

QCursor LoadPointerFile(const QString& path) {
    std::optional<QCursor> pointer = PointerFromBytes(ReadFileBytes(path));
    if (!pointer) {
        throw Failure("Invalid picture");
    }
    return *pointer;
}

std::optional<QCursor> PointerFileOrNone(const QString& path) {
    // Both an unopenable file and undecodable contents give nullopt, not a Failure.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return PointerFromBytes(file.readAll());
}

}  // namespace tabulon
