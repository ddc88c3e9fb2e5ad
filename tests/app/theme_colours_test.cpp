// The window under a dark desktop theme, rendered offscreen as a person would see it: the
// designed white ground with text that reads on it, and the controls that follow the theme
// drawn in the theme's colours.
#include <QApplication>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <algorithm>
#include <cmath>

#include "form1_fixture.h"

namespace tabulon::test {
namespace {

// What a dark desktop theme hands to the application: light text on dark grounds.
QPalette DarkThemePalette() {
    QPalette dark(QColor(0x35, 0x35, 0x35));
    const QColor light(0xF0, 0xF0, 0xF0);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        dark.setColor(role, light);
    }
    dark.setColor(QPalette::Base, QColor(0x2D, 0x2D, 0x2D));
    dark.setColor(QPalette::Highlight, QColor(0x15, 0x53, 0x9E));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    return dark;
}

double RelativeLuminance(QColor colour) {
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

double Contrast(QColor one, QColor other) {
    const double lighter = std::max(RelativeLuminance(one), RelativeLuminance(other));
    const double darker = std::min(RelativeLuminance(one), RelativeLuminance(other));
    return (lighter + 0.05) / (darker + 0.05);
}

// The colour most of the area shows, and the strongest contrast any pixel makes with it: the
// text's own colour, where its strokes are solid.
struct Ink {
    QColor ground;
    double contrast = 1.0;
};

Ink InkIn(const QImage& image, QRect area) {
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            ++counts[image.pixel(x, y)];
        }
    }
    Ink ink;
    int most = 0;
    for (auto count = counts.cbegin(); count != counts.cend(); ++count) {
        if (count.value() > most) {
            most = count.value();
            ink.ground = QColor(count.key());
        }
    }
    for (auto count = counts.cbegin(); count != counts.cend(); ++count) {
        ink.contrast = std::max(ink.contrast, Contrast(ink.ground, QColor(count.key())));
    }
    return ink;
}

// Where each label's text is drawn, in its own coordinates.
QRect TextArea(const QWidget& label) {
    if (const auto* option = qobject_cast<const QRadioButton*>(&label)) {
        QStyleOptionButton style;
        style.initFrom(option);
        style.text = option->text();
        // The text alone: a box beside the option may overlap the rest.
        QRect contents =
            option->style()->subElementRect(QStyle::SE_RadioButtonContents, &style, option);
        contents.setWidth(std::min(contents.width(),
                                   option->fontMetrics().horizontalAdvance(option->text()) + 2));
        return contents;
    }
    const auto& frame = static_cast<const QGroupBox&>(label);
    QStyleOptionGroupBox style;
    style.initFrom(&frame);
    style.text = frame.title();
    style.lineWidth = 1;
    style.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    style.textAlignment = frame.alignment();
    return frame.style()->subControlRect(QStyle::CC_GroupBox, &style, QStyle::SC_GroupBoxLabel,
                                         &frame);
}

// The part of a list's header beyond its last column.
QRect HeaderBeyondColumns(const QTreeView& list) {
    const QHeaderView& header = *list.header();
    const int end = header.sectionViewportPosition(0) + header.sectionSize(0);
    return QRect(header.mapTo(&list, QPoint(end, 0)), QSize(header.width() - end, header.height()))
        .adjusted(2, 2, -2, -2);
}

class ThemeColoursTest : public Form1Test {
protected:
    ThemeColoursTest() : themePalette_(QApplication::palette()) {
        QApplication::setPalette(DarkThemePalette());
    }
    ~ThemeColoursTest() override {
        form_.reset();
        QApplication::setPalette(themePalette_);
    }

    void ExpectLabelsToReadOn(QColor ground) {
        const QImage window = form_->grab().toImage();
        for (const char* name : {"Frame2", "Frame1", "Option1", "Option2", "Option5"}) {
            SCOPED_TRACE(name);
            const auto& label = Get<QWidget>(name);
            const QRect area = TextArea(label).translated(label.mapTo(form_.get(), QPoint()));
            ASSERT_TRUE(window.rect().contains(area));
            const Ink ink = InkIn(window, area);
            // Within a frame the style may shade the ground a little.
            EXPECT_LT(Contrast(ink.ground, ground), 1.1);
            EXPECT_GE(ink.contrast, 4.5);
        }
    }

    QPalette themePalette_;
};

TEST_F(ThemeColoursTest, shouldDrawTheLabelsInAReadableColourOnTheDesignedWhite) {
    Start();
    ExpectLabelsToReadOn(Qt::white);
}

TEST_F(ThemeColoursTest, shouldDrawTheLabelsInAReadableColourOnASkinsButtonFace) {
    MakeFile(test::Below(program_, "x"), "o.cjs", "QPushButton { font-weight: bold; }");
    Start();
    ExpectLabelsToReadOn(QApplication::palette().color(QPalette::Button));
}

TEST_F(ThemeColoursTest, shouldKeepTheThemesColoursOnTheControlsThatFollowIt) {
    Start();
    const QPalette theme = QApplication::palette();
    for (const char* name :
         {"ListView1", "PushButton1", "PushButton7", "Text1", "Text2", "ProgressBar1"}) {
        SCOPED_TRACE(name);
        const QPalette own = Get<QWidget>(name).palette();
        for (QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText, QPalette::Base,
                                         QPalette::Text, QPalette::Button, QPalette::ButtonText}) {
            EXPECT_EQ(own.color(role), theme.color(role)) << role;
        }
    }
    // Beside the list's column, its header shows as the same list on its own does.
    FileListView alone;
    alone.AddColumn(QStringLiteral("Text/CSV File(s)"));
    alone.resize(List().size());
    alone.setColumnWidth(0, List().columnWidth(0));
    const QRect strip = HeaderBeyondColumns(List());
    ASSERT_FALSE(strip.isEmpty());
    const Ink inWindow = InkIn(List().grab().toImage(), strip);
    const Ink onItsOwn = InkIn(alone.grab().toImage(), strip);
    EXPECT_EQ(inWindow.ground, onItsOwn.ground);
}

}  // namespace
}  // namespace tabulon::test
