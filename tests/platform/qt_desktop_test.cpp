// The real boxes of QtDesktop, offscreen: each is found while it is open, what it shows is noted,
// and it is answered as a person would.
#include "platform/qt_desktop.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "support/case_name.h"
#include "support/qt_printers.h"
#include "support/when_open.h"

namespace tabulon {
namespace {

using test::WhenOpen;

// What a box showed.
struct Seen {
    QString title;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    int lines = 0;  // text lines its label has room for
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QString value;  // the input box's text
};

constexpr QChar kWordJoiner(0x2060);

// The text a box shows, without the invisible joiners that keep its words whole.
QString ReadableText(QString text) { return text.remove(kWordJoiner); }

// Rounded, since the last line needs no spacing below it where a font has leading.
int LinesOf(const QLabel& label) {
    const int spacing = label.fontMetrics().lineSpacing();
    return (label.sizeHint().height() + spacing / 2) / spacing;
}

Seen See(QMessageBox& box) {
    const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    return {box.windowTitle(), ReadableText(box.text()), box.textFormat(), LinesOf(*label),
            box.icon(),        box.standardButtons(),    QString()};
}

Seen See(QInputDialog& box) {
    const auto* label = box.findChild<QLabel*>();
    return {box.windowTitle(), label->text(),       label->textFormat(),
            LinesOf(*label),   QMessageBox::NoIcon, {},
            box.textValue()};
}

class QtDesktopTest : public ::testing::Test {
protected:
    QtDesktopTest() { desktop_.SetApplicationTitle(QStringLiteral("Tabulon")); }

    // Shows a message box and presses OK once its state is noted.
    Seen Message(const QString& text, const QString& title = {},
                 Desktop::Icon icon = Desktop::Icon::None) {
        Seen seen;
        const WhenOpen<QMessageBox> answer([&](QMessageBox& box) {
            seen = See(box);
            Press(box, QMessageBox::Ok);
        });
        desktop_.ShowMessage(text, title, icon);
        return seen;
    }

    // Asks a question and presses `button`; gives what was seen and the answer.
    std::pair<Seen, bool> Question(const QString& text, QMessageBox::StandardButton button,
                                   Desktop::Icon icon = Desktop::Icon::None) {
        Seen seen;
        const WhenOpen<QMessageBox> answer([&](QMessageBox& box) {
            seen = See(box);
            Press(box, button);
        });
        const bool yes = desktop_.AskYesNo(text, {}, icon);
        return {seen, yes};
    }

    // Asks for a text and types `typed` then OK, or cancels when `typed` is null.
    std::pair<Seen, QString> Input(const QString& prompt, const QString& title,
                                   const QString& initial, const QString& typed) {
        Seen seen;
        const WhenOpen<QInputDialog> answer([&](QInputDialog& box) {
            seen = See(box);
            if (typed.isNull()) {
                box.reject();
            } else {
                box.setTextValue(typed);
                box.accept();
            }
        });
        const QString answered = desktop_.AskText(prompt, title, initial);
        return {seen, answered};
    }

    QtDesktop desktop_;

private:
    // A missing button still ends the box, so a failing test does not hang.
    static void Press(QMessageBox& box, QMessageBox::StandardButton button) {
        if (QAbstractButton* pressed = box.button(button)) {
            pressed->click();
        } else {
            box.done(QMessageBox::Cancel);
        }
    }
};

TEST_F(QtDesktopTest, shouldTitleAMessageExactlyAsGivenWithItsIconAndAnOkButton) {
    const Seen seen = Message(QStringLiteral("Disk full"), QStringLiteral("Application Error"),
                              Desktop::Icon::Exclamation);
    EXPECT_EQ(seen.title, QStringLiteral("Application Error"));
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
    EXPECT_EQ(seen.buttons, QMessageBox::Ok);
    EXPECT_EQ(seen.text, QStringLiteral("Disk full"));
}

TEST_F(QtDesktopTest, shouldTitleBoxesGivenNoTitleWithTheApplicationTitle) {
    EXPECT_EQ(Message(QStringLiteral("Done.")).title, QStringLiteral("Tabulon"));
    EXPECT_EQ(Message(QStringLiteral("Done.")).icon, QMessageBox::NoIcon);
    EXPECT_EQ(Question(QStringLiteral("Open?"), QMessageBox::No).first.title,
              QStringLiteral("Tabulon"));
    EXPECT_EQ(Input(QStringLiteral("Extension?"), {}, {}, {}).first.title,
              QStringLiteral("Tabulon"));
    desktop_.SetApplicationTitle(QStringLiteral("Other"));
    EXPECT_EQ(Message(QStringLiteral("Done.")).title, QStringLiteral("Other"));
}

TEST_F(QtDesktopTest, shouldAnswerAQuestionWithYesOrNo) {
    const auto [seen, yes] = Question(QStringLiteral("Open the folder?"), QMessageBox::Yes);
    EXPECT_TRUE(yes);
    EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
    EXPECT_FALSE(Question(QStringLiteral("Open the folder?"), QMessageBox::No).second);
    EXPECT_EQ(
        Question(QStringLiteral("Sure?"), QMessageBox::Yes, Desktop::Icon::Exclamation).first.icon,
        QMessageBox::Warning);
}

TEST_F(QtDesktopTest, shouldStartTheInputAtTheInitialTextAndGiveTheTypedTextOrNothing) {
    const auto [seen, typed] = Input(QStringLiteral("Extension?"), QStringLiteral("Own title"),
                                     QStringLiteral("csv"), QStringLiteral("txt"));
    EXPECT_EQ(seen.title, QStringLiteral("Own title"));
    EXPECT_EQ(seen.value, QStringLiteral("csv"));
    EXPECT_EQ(typed, QStringLiteral("txt"));
    const QString cancelled =
        Input(QStringLiteral("Extension?"), {}, QStringLiteral("csv"), QString()).second;
    EXPECT_TRUE(cancelled.isNull());
}

// The lines of a box's label as they are laid out at its width, joiners removed.
QStringList LaidOutLines(const QLabel& label) {
    QTextLayout layout(label.text(), label.font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(label.contentsRect().width());
        lines.append(ReadableText(label.text().mid(line.textStart(), line.textLength())));
    }
    layout.endLayout();
    return lines;
}

TEST_F(QtDesktopTest, shouldWrapAMessageAtBlanksOnlySoAPathStaysWhole) {
    const QString path =
        QStringLiteral("/tmp/tabulon-results/quarterly-reports/north-west/2026-12/sales.csv");
    const QString text =
        QStringLiteral(
            "/home/someone/data/sales.csv was not converted, because its result would "
            "replace %1, which is in the list.")
            .arg(path);
    QStringList lines;
    const WhenOpen<QMessageBox> answer([&](QMessageBox& box) {
        lines = LaidOutLines(*box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")));
        box.accept();
    });
    desktop_.ShowMessage(text, {}, Desktop::Icon::None);

    ASSERT_GT(lines.size(), 1) << "the message was not wrapped at all";
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [&](const QString& line) { return line.contains(path); }))
        << "the path is broken across lines: " << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(lines.join(QString()), text);
    for (const QString& line : lines.sliced(0, lines.size() - 1)) {
        EXPECT_TRUE(line.endsWith(QLatin1Char(' '))) << line.toStdString();
    }
}

struct LineBreakCase {
    const char* what;
    const char* text;
    const char* shown;
    int lines;
};

class QtDesktopLineBreaks : public QtDesktopTest,
                            public ::testing::WithParamInterface<LineBreakCase> {
protected:
    void ExpectShownAsPlainLines(const Seen& seen) const {
        EXPECT_EQ(seen.text, QString::fromUtf8(GetParam().shown));
        EXPECT_EQ(seen.format, Qt::PlainText);
        EXPECT_EQ(seen.lines, GetParam().lines);
    }
};

TEST_P(QtDesktopLineBreaks, shouldBreakTheMessageAtEveryLineEnd) {
    ExpectShownAsPlainLines(Message(QString::fromUtf8(GetParam().text)));
}

TEST_P(QtDesktopLineBreaks, shouldBreakTheQuestionAtEveryLineEnd) {
    ExpectShownAsPlainLines(Question(QString::fromUtf8(GetParam().text), QMessageBox::No).first);
}

TEST_P(QtDesktopLineBreaks, shouldBreakTheInputPromptAtEveryLineEnd) {
    ExpectShownAsPlainLines(Input(QString::fromUtf8(GetParam().text), {}, {}, {}).first);
}

const LineBreakCase kLineBreakCases[] = {
    {"one line", "Done.", "Done.", 1},
    {"CR", "first\rsecond", "first\nsecond", 2},
    {"CR LF", "first\r\nsecond", "first\nsecond", 2},
    {"LF", "first\nsecond", "first\nsecond", 2},
    {"two CRs leave an empty line", "first\r\rsecond", "first\n\nsecond", 3},
    {"LF CR is two breaks", "first\n\rsecond", "first\n\nsecond", 3},
    {"an error report", "Disk full\r\nin here at line 5\r\rPlease write",
     "Disk full\nin here at line 5\n\nPlease write", 4},
    {"markup stays text", "<b>C:\\<data>\\a&amp;b.csv</b>", "<b>C:\\<data>\\a&amp;b.csv</b>", 1},
};

INSTANTIATE_TEST_SUITE_P(Boxes, QtDesktopLineBreaks, ::testing::ValuesIn(kLineBreakCases),
                         test::NameFromWhat());

}  // namespace
}  // namespace tabulon
