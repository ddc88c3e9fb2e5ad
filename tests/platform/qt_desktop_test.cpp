// The real boxes of QtDesktop, offscreen: each is found while it is open, what it shows is noted,
// and it is answered as a person would.
#include "platform/qt_desktop.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <functional>
#include <stdexcept>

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
    // An input box has no standard buttons, so See leaves this empty for one.
    QMessageBox::StandardButtons buttons;
    QString value;  // the input box's text
};

// The label that shows a message box's text; the box may keep a hidden one of its own.
QLabel& ShownLabel(const QMessageBox& box) {
    // The first label that is visible and has text is taken; hidden or empty labels are skipped.
    for (QLabel* label : box.findChildren<QLabel*>()) {
        if (label->isVisible() && !label->text().isEmpty()) {
            return *label;
        }
    }
    // Throwing ends the test with a stated cause when no label qualifies.
    throw std::runtime_error("the box shows no text");
}

// Rounded, since the last line needs no spacing below it where a font has leading.
int LinesOf(const QLabel& label) {
    const int spacing = label.fontMetrics().lineSpacing();
    // Adding half a line spacing before the integer division rounds to the nearest line. With a
    // spacing of 16, a height hint of 30 gives (30 + 8) / 16 = 2 lines.
    return (label.sizeHint().height() + spacing / 2) / spacing;
}

// The text and format are read from the box itself, while the line count comes from the label that
// is shown. The value stays the null text, since a message box takes no input.
Seen See(QMessageBox& box) {
    return {
        box.windowTitle(),     box.text(), box.textFormat(), LinesOf(ShownLabel(box)), box.icon(),
        box.standardButtons(), QString()};
}

Seen See(QInputDialog& box) {
    // The first QLabel child is read as the prompt. The value is the box's text at the moment of
    // seeing it, before anything is typed.
    const auto* label = box.findChild<QLabel*>();
    return {box.windowTitle(), label->text(),       label->textFormat(),
            LinesOf(*label),   QMessageBox::NoIcon, {},
            box.textValue()};
}

class QtDesktopTest : public ::testing::Test {
protected:
    // Each test starts with this title, so a box given no title shows it until a test sets
    // another.
    QtDesktopTest() { desktop_.SetApplicationTitle(QStringLiteral("Tabulon")); }

    // Shows a message box and presses OK once its state is noted.
    Seen Message(const QString& text, const QString& title = {},
                 Desktop::Icon icon = Desktop::Icon::None) {
        Seen seen;
        // WhenOpen acts on the box once it is open, so it must be in place before ShowMessage,
        // which returns only after the box is closed.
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
        // The title is always empty here, so the question takes the application title.
        const bool yes = desktop_.AskYesNo(text, {}, icon);
        return {seen, yes};
    }

    // Asks for a text and types `typed` then OK, or cancels when `typed` is null.
    std::pair<Seen, QString> Input(const QString& prompt, const QString& title,
                                   const QString& initial, const QString& typed) {
        Seen seen;
        const WhenOpen<QInputDialog> answer([&](QInputDialog& box) {
            seen = See(box);
            // Only a null `typed` cancels; an empty, non-null text is typed as nothing and then OK
            // is pressed.
            if (typed.isNull()) {
                box.reject();
            } else {
                box.setTextValue(typed);
                box.accept();
            }
        });
        // A cancelled box should give the null text, as the input test checks.
        const QString answered = desktop_.AskText(prompt, title, initial);
        return {seen, answered};
    }

    QtDesktop desktop_;

private:
    // A missing button still ends the box, so a failing test does not hang.
    static void Press(QMessageBox& box, QMessageBox::StandardButton button) {
        // Clicking the button itself gives the answer that button stands for.
        if (QAbstractButton* pressed = box.button(button)) {
            pressed->click();
        } else {
            box.done(QMessageBox::Cancel);
        }
    }
};

// The Exclamation icon should appear as QMessageBox::Warning, and the title should be exactly the
// one given.
TEST_F(QtDesktopTest, shouldTitleAMessageExactlyAsGivenWithItsIconAndAnOkButton) {
    const Seen seen = Message(QStringLiteral("Disk full"), QStringLiteral("Application Error"),
                              Desktop::Icon::Exclamation);
    EXPECT_EQ(seen.title, QStringLiteral("Application Error"));
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
    EXPECT_EQ(seen.buttons, QMessageBox::Ok);
    EXPECT_EQ(seen.text, QStringLiteral("Disk full"));
}

// Message, question and input are each given an empty title. A new application title applies to
// boxes shown after it is set.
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
    // Yes and No are the only buttons, and a question given no icon shows none.
    const auto [seen, yes] = Question(QStringLiteral("Open the folder?"), QMessageBox::Yes);
    EXPECT_TRUE(yes);
    EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
    EXPECT_FALSE(Question(QStringLiteral("Open the folder?"), QMessageBox::No).second);
    EXPECT_EQ(
        Question(QStringLiteral("Sure?"), QMessageBox::Yes, Desktop::Icon::Exclamation).first.icon,
        QMessageBox::Warning);
}

// See reads the value before "txt" is typed, so `value` shows the initial text, while `typed` is
// what the box gave back.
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

// `shown` is the text as the box holds it, with every line end made a line feed. `lines` is how
// many lines its label has room for.
struct LineBreakCase {
    const char* what;
    const char* text;
    const char* shown;
    int lines;
};

class QtDesktopLineBreaks : public QtDesktopTest,
                            public ::testing::WithParamInterface<LineBreakCase> {
protected:
    // Each kind of box must hold the text as plain text, so markup in it is shown as written and
    // does not change the line count.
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

// CR, CR LF and LF each become one line feed, so "\r\r" leaves an empty line and LF CR makes two
// breaks. The last case keeps its tags, entity and backslashes as text on one line.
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

// A line as a box paints it, and how wide it is painted.
struct ShownLine {
    QString text;
    // The natural width of the line's painted text, in pixels.
    qreal width = 0;
    bool endsParagraph = false;  // a line feed of the text follows it
};

// The lines the box's label paints, read from the document it paints.
QList<ShownLine> ShownLines(QLabel& label) {
    // grab() paints the label, which lays out its document before the lines are read from it.
    label.grab();
    const auto* document = label.findChild<QTextDocument*>();
    // A label with no QTextDocument child gives no lines to read, so the test stops with that
    // cause.
    if (document == nullptr) {
        throw std::runtime_error("the label paints no document");
    }
    QList<ShownLine> lines;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextLayout& layout = *block.layout();
        for (int at = 0; at < layout.lineCount(); ++at) {
            const QTextLine line = layout.lineAt(at);
            QString text = block.text().mid(line.textStart(), line.textLength());
            // Line separators are removed so that the painted lines compare with the message as
            // written.
            text.remove(QChar(QChar::LineSeparator));
            // Only a block's last line ends a paragraph, since each block holds the text between
            // two line feeds.
            lines.append({text, line.naturalTextWidth(), at == layout.lineCount() - 1});
        }
    }
    return lines;
}

// The text a box's lines show, read back.
QString TextOf(const QList<ShownLine>& lines) {
    QString text;
    for (const ShownLine& line : lines) {
        text += line.text + (line.endsParagraph ? QStringLiteral("\n") : QString());
    }
    // Removes the line feed added after the last paragraph; with no lines, the text stays empty.
    text.chop(1);
    return text;
}

// The word (run without blanks) a break at `at` of `text` falls in, or nothing for a break after a
// blank.
QString WordBrokenAt(const QString& text, qsizetype at) {
    // `at` must be at least 1, because the character before the break is read. The word reaches
    // back from `at` and forward from it to the nearest blanks. For example, in "see /tmp/a" a
    // break at 8 gives "/tmp/a".
    if (text[at - 1].isSpace()) {
        return {};
    }
    qsizetype start = at;
    while (start > 0 && !text[start - 1].isSpace()) {
        --start;
    }
    qsizetype end = at;
    while (end < text.size() && !text[end].isSpace()) {
        ++end;
    }
    return text.sliced(start, end - start);
}

// Every text the accessibility interface gives of an object and of everything it holds.
void CollectAccessibleTexts(QAccessibleInterface& object, QStringList& texts) {
    // Name, Description, Value and Help are all collected, empty ones included. For an object with
    // a text interface, its whole text from 0 to its character count is collected too.
    for (const QAccessible::Text kind :
         {QAccessible::Name, QAccessible::Description, QAccessible::Value, QAccessible::Help}) {
        texts.append(object.text(kind));
    }
    if (QAccessibleTextInterface* text = object.textInterface()) {
        texts.append(text->text(0, text->characterCount()));
    }
    for (int at = 0; at < object.childCount(); ++at) {
        // The recursion reaches every child, so a character anywhere in the box's accessible tree
        // is found.
        CollectAccessibleTexts(*object.child(at), texts);
    }
}

// What a box laid out and gave the accessibility interface.
struct Layout {
    QList<ShownLine> lines;
    // The label's contentsRect width, which excludes its margins.
    int labelWidth = 0;  // room for text in the label
    QString labelName;   // the label's accessible name
    QString boxValue;    // the box's accessible value
    QStringList accessibleTexts;
    bool labelInBox = false;
    bool boxOnScreen = false;
    QFont font;
};

Layout LayoutOf(QMessageBox& box) {
    QLabel& label = ShownLabel(box);
    Layout layout;
    layout.lines = ShownLines(label);
    layout.labelWidth = label.contentsRect().width();
    layout.font = label.font();
    // The label's top right corner, mapped into the box, must lie left of the box's right edge;
    // otherwise the label runs past the box.
    layout.labelInBox = label.mapTo(&box, label.rect().topRight()).x() < box.width();
    // Only widths are compared here: the box must be no wider than the screen's available width.
    layout.boxOnScreen = box.width() <= box.screen()->availableGeometry().width();
    layout.labelName = QAccessible::queryAccessibleInterface(&label)->text(QAccessible::Name);
    QAccessibleInterface* boxInterface = QAccessible::queryAccessibleInterface(&box);
    layout.boxValue = boxInterface->text(QAccessible::Value);
    CollectAccessibleTexts(*boxInterface, layout.accessibleTexts);
    return layout;
}

struct MessageLayoutCase {
    const char* what;
    const char* text;
};

class QtDesktopMessageLayout : public QtDesktopTest,
                               public ::testing::WithParamInterface<MessageLayoutCase> {
protected:
    QString Text() const { return QString::fromUtf8(GetParam().text); }

    // The text as the box holds it: Qt's labels break lines at line feeds only.
    QString Message() const {
        // CR LF is replaced before a lone CR, so "\r\n" becomes one line feed rather than two.
        return Text().replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    }

    // The painted lines must join back into the message character for character. Each break inside
    // a paragraph must fall after a blank or inside a word too wide for the label.
    static void ExpectEveryCharacterInLinesThatFit(const Layout& layout, const QString& message) {
        EXPECT_EQ(TextOf(layout.lines).toStdString(), message.toStdString());
        EXPECT_TRUE(layout.labelInBox);
        EXPECT_TRUE(layout.boxOnScreen);
        const QFontMetricsF metrics(layout.font);
        QString paragraph;
        QList<qsizetype> breaks;  // where its lines end inside it
        for (const ShownLine& line : layout.lines) {
            // A line painted wider than the label's content width would be cut off.
            EXPECT_LE(line.width, layout.labelWidth) << "cut off: " << line.text.toStdString();
            paragraph += line.text;
            if (!line.endsParagraph) {
                // A line that does not end its paragraph records a break at the paragraph's length
                // so far.
                breaks.append(paragraph.size());
                continue;
            }
            for (const qsizetype at : breaks) {
                const QString word = WordBrokenAt(paragraph, at);
                // A word wider than the label has to break somewhere, so only a word that fits
                // fails here.
                EXPECT_TRUE(word.isEmpty() || metrics.horizontalAdvance(word) > layout.labelWidth)
                    << "broken though it fits: " << word.toStdString();
            }
            paragraph.clear();
            breaks.clear();
        }
    }
};

TEST_P(QtDesktopMessageLayout, shouldShowEveryCharacterOfAMessageBreakingNoWordThatFits) {
    Layout layout;
    const WhenOpen<QMessageBox> answer([&](QMessageBox& box) {
        layout = LayoutOf(box);
        box.accept();
    });
    desktop_.ShowMessage(Text(), {}, Desktop::Icon::None);
    ExpectEveryCharacterInLinesThatFit(layout, Message());
}

TEST_P(QtDesktopMessageLayout, shouldShowEveryCharacterOfAQuestionBreakingNoWordThatFits) {
    Layout layout;
    const WhenOpen<QMessageBox> answer([&](QMessageBox& box) {
        layout = LayoutOf(box);
        box.accept();
    });
    // The same layout check is run on a question with the Exclamation icon and its Yes and No
    // buttons.
    desktop_.AskYesNo(Text(), {}, Desktop::Icon::Exclamation);
    ExpectEveryCharacterInLinesThatFit(layout, Message());
}

TEST_P(QtDesktopMessageLayout, shouldGiveScreenReadersTheMessageAsWritten) {
    Layout layout;
    const WhenOpen<QMessageBox> answer([&](QMessageBox& box) {
        layout = LayoutOf(box);
        box.accept();
    });
    desktop_.ShowMessage(Text(), {}, Desktop::Icon::Exclamation);
    // The label's name and the box's value must both be the message with line ends made line
    // feeds, not the lines as painted.
    EXPECT_EQ(layout.labelName.toStdString(), Message().toStdString());
    EXPECT_EQ(layout.boxValue.toStdString(), Message().toStdString());
    for (const QString& text : layout.accessibleTexts) {
        // None of these invisible characters may appear in any text the box gives screen readers.
        for (const QChar invisible : {QChar(0x2060), QChar(0x200B), QChar(QChar::LineSeparator)}) {
            EXPECT_FALSE(text.contains(invisible))
                << "U+" << QString::number(invisible.unicode(), 16).toStdString() << " in "
                << text.toStdString();
        }
    }
}

// The cases cover short text, paths and names without blanks that are wider than the box, Japanese
// text without blanks, a path that fits whole on a line, and CR and CR LF line ends.
const MessageLayoutCase kMessageLayoutCases[] = {
    {"a short message", "Done."},
    {"a long path with blanks around it",
     "/home/someone/data/sales.csv was not converted, because its result would replace "
     "/tmp/tabulon-results/quarterly-reports/north-west/2026-12/sales.csv, which is in the list."},
    {"a path with no blanks wider than the box",
     "/home/someone/first-long-folder-of-the-company-archive/"
     "second-long-folder-with-the-quarterly-reports-for-the-board/"
     "third-long-folder-holding-the-results-of-every-branch-office/"
     "north-west-region-sales-figures-2026-12-final-checked.csv"},
    {"a name with no separator wider than the box",
     "/tmp/"
     "quarterlysalesfiguresofthenorthwestregionforthemonthofdecemberintheyear2026finalandchecked"
     "bytheaccountsdepartmentbeforethemeetingoftheboard.csv could not be read."},
    {"a long Japanese text",
     "ファイル「/ホーム/データ/二〇二六年十二月の売上報告書.csv」は一覧にあるファイルを置き換える"
     "ことになるため変換されませんでした。別の出力フォルダーを選んでからもう一度お試しください。"},
    {"a path that fits but would break at its separators",
     "Tabulon could not read the file /srv/shared-drive/north-west-region/quarterly-sales-"
     "reports/2026-12/sales.csv because another program holds it; close that program and try "
     "again."},
    {"CR LF text", "Disk full\r\nin here at line 5\r\rPlease write to support@example.com"},
};

INSTANTIATE_TEST_SUITE_P(Boxes, QtDesktopMessageLayout, ::testing::ValuesIn(kMessageLayoutCases),
                         test::NameFromWhat());

// Drags the mouse over a label from `from` to `to`, then copies with Ctrl+C.
QString CopyDragged(QLabel& label, QPoint from, QPoint to) {
    // The clipboard is cleared first, so a drag that selects nothing copies the empty text rather
    // than something left over.
    QGuiApplication::clipboard()->clear();
    QTest::mousePress(&label, Qt::LeftButton, {}, from);
    QTest::mouseMove(&label, to);
    QTest::mouseRelease(&label, Qt::LeftButton, {}, to);
    QTest::keyClick(&label, Qt::Key_C, Qt::ControlModifier);
    return QGuiApplication::clipboard()->text();
}

// Where the box's text is selectable, as Qt's style here has it, what is selected across the
// lines of a long path copies as written.
TEST_F(QtDesktopTest, shouldCopyTextSelectedAcrossTheLinesOfALongPathAsWritten) {
    // The long path that has no blanks, followed by a sentence and then a second paragraph.
    const QString text = QString::fromUtf8(kMessageLayoutCases[2].text) +
                         QStringLiteral(" could not be read.\nPlease choose another file.");
    QString all;
    QString fromSecondLine;
    QString expectedFromSecondLine;
    const WhenOpen<QMessageBox> answer([&](QMessageBox& box) {
        QLabel& label = ShownLabel(box);
        const QList<ShownLine> lines = ShownLines(label);
        // Dragging from near the top left to the bottom right corner selects every line.
        const QPoint end(label.width() - 1, label.height() - 1);
        all = CopyDragged(label, QPoint(1, 1), end);
        const QTextLine second = label.findChild<QTextDocument*>()->begin().layout()->lineAt(1);
        // The second drag starts at the left edge, halfway down the second line of the first
        // block.
        fromSecondLine =
            CopyDragged(label, QPoint(1, static_cast<int>(second.y() + second.height() / 2)), end);
        // The first line starts at 0, so what is copied from the second line on is the text after
        // as many characters as the first line shows.
        expectedFromSecondLine = text.sliced(lines.front().text.size());
        box.accept();
    });
    desktop_.ShowMessage(text, {}, Desktop::Icon::None);
    EXPECT_EQ(all.toStdString(), text.toStdString());
    EXPECT_EQ(fromSecondLine.toStdString(), expectedFromSecondLine.toStdString());
}

// A box of ordinary text is as large as QMessageBox makes one by itself.
TEST_F(QtDesktopTest, shouldSizeABoxOfOrdinaryTextAsQtDoes) {
    // One word, two lines, and a sentence long enough to wrap.
    for (const QString& text :
         {QStringLiteral("Done."), QStringLiteral("Disk full\nin here at line 5"),
          QStringLiteral("The folder you chose holds more files than the list can take, so only "
                         "the first ones were added and the others were left out of it.")}) {
        QSize shown;
        const WhenOpen<QMessageBox> measureShown([&](QMessageBox& box) {
            shown = box.size();
            box.accept();
        });
        desktop_.ShowMessage(text, {}, Desktop::Icon::Exclamation);
        // The reference box has the same icon, title, text and OK button, in plain text format. It
        // is shown with exec and measured by its own WhenOpen.
        QMessageBox plain(QMessageBox::Warning, QStringLiteral("Tabulon"), text, QMessageBox::Ok);
        plain.setTextFormat(Qt::PlainText);
        QSize expected;
        const WhenOpen<QMessageBox> measurePlain([&](QMessageBox& box) {
            expected = box.size();
            box.accept();
        });
        plain.exec();
        EXPECT_EQ(shown, expected) << text.toStdString();
    }
}

}  // namespace
}  // namespace tabulon
